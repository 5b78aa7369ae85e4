// Every request the browser makes, seen: Chromium is started with this as
// its proxy for all addresses, loopback included, so a request to any
// origin passes here. Requests for the page's own server are passed on; any
// other is recorded and refused, so nothing ever leaves the machine.
import { createServer, request as httpRequest } from 'node:http';

// Resolves to { url, seen: [{ url, forwarded, from }], close() };
// `allowedHost` is "127.0.0.1:PORT" of the page's server. `from` is the
// origin a request names in its Origin or Referer header: requests a page
// or its worker makes name it, the browser's own background requests (its
// updates and services) name none.
export async function startTrapProxy(allowedHost) {
  const seen = [];
  const server = createServer((incoming, outgoing) => {
    const target = new URL(incoming.url);
    const forwarded = target.host === allowedHost && target.protocol === 'http:';
    const from = incoming.headers.origin ?? (incoming.headers.referer ? new URL(incoming.headers.referer).origin : '');
    seen.push({ url: incoming.url, forwarded, from });
    if (!forwarded) {
      outgoing.writeHead(502).end();
      return;
    }
    const upstream = httpRequest(
      { host: target.hostname, port: target.port, path: target.pathname + target.search, method: incoming.method, headers: incoming.headers },
      (answer) => {
        outgoing.writeHead(answer.statusCode, answer.headers);
        answer.pipe(outgoing);
      },
    );
    upstream.on('error', () => outgoing.writeHead(502).end());
    incoming.pipe(upstream);
  });
  // HTTPS and WebSocket tunnels: recorded and refused.
  server.on('connect', (incoming, socket) => {
    seen.push({ url: `CONNECT ${incoming.url}`, forwarded: false, from: '' });
    socket.end('HTTP/1.1 502 Bad Gateway\r\n\r\n');
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `127.0.0.1:${server.address().port}`,
    seen,
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections();
        server.close(resolve);
      }),
  };
}
