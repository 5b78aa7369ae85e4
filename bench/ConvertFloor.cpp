// The floor that norvalto-cli convert is measured against: it reads the same
// list, appends a fixed 27-character field to every line (before its line
// end) and writes the result, with no parsing and no arithmetic.
//
//   convert_floor INPUT OUTPUT          line by line with the standard
//                                       streams, the straightforward copy
//   convert_floor --tight INPUT OUTPUT  megabyte blocks and memchr, about
//                                       the least a copy can cost
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char Field[] = ";IT00X0000000000000000000000"; // a delimiter and 27 characters

int StraightforwardCopy(const char* InPath, const char* OutPath) {
  std::ifstream In(InPath, std::ios::binary);
  std::ofstream Out(OutPath, std::ios::binary);
  if (!In || !Out)
    return 2;
  std::string Line;
  while (std::getline(In, Line)) {
    const bool CrLf = !Line.empty() && Line.back() == '\r';
    if (CrLf)
      Line.pop_back();
    Out << Line << Field << (CrLf ? "\r\n" : "\n");
  }
  return Out ? 0 : 1;
}

int TightCopy(const char* InPath, const char* OutPath) {
  std::FILE* In = std::fopen(InPath, "rb");
  std::FILE* Out = std::fopen(OutPath, "wb");
  if (!In || !Out)
    return 2;
  constexpr std::size_t BlockSize = 1 << 20;
  std::vector<char> Block(BlockSize);
  std::string Output;
  Output.reserve(2 * BlockSize);
  for (std::size_t Read; (Read = std::fread(Block.data(), 1, Block.size(), In)) > 0;) {
    const char* P = Block.data();
    const char* const End = P + Read;
    while (P != End) {
      const char* Line = static_cast<const char*>(std::memchr(P, '\n', static_cast<std::size_t>(End - P)));
      if (!Line) {
        Output.append(P, End);
        break;
      }
      const char* Content = Line > P && Line[-1] == '\r' ? Line - 1 : Line;
      Output.append(P, Content);
      Output.append(Field, sizeof Field - 1);
      Output.append(Content, Line + 1);
      P = Line + 1;
    }
    if (Output.size() >= BlockSize) {
      std::fwrite(Output.data(), 1, Output.size(), Out);
      Output.clear();
    }
  }
  std::fwrite(Output.data(), 1, Output.size(), Out);
  return std::fclose(Out) == 0 && std::fclose(In) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--tight") == 0)
    return TightCopy(argv[2], argv[3]);
  if (argc == 3)
    return StraightforwardCopy(argv[1], argv[2]);
  std::fprintf(stderr, "usage: convert_floor [--tight] INPUT OUTPUT\n");
  return 2;
}
