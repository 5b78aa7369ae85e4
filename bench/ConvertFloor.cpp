// The floor that norvalto-cli convert is measured against (convert.sh): it
// reads the list in megabyte blocks, finds each line's end with memchr, and
// writes the line with a fixed 27-byte field before its line end (after a
// delimiter); no per-byte parsing and no arithmetic: about the least a
// program that adds a column to every line can cost.
//
//   convert_floor INPUT OUTPUT
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char Field[] = ";IT00X0000000000000000000000"; // a delimiter and 27 bytes
constexpr std::size_t BlockSize = std::size_t{1} << 20;

void AppendLine(std::string& Output, const char* Begin, const char* Lf) {
  const char* Content = Lf > Begin && Lf[-1] == '\r' ? Lf - 1 : Lf;
  Output.append(Begin, Content);
  Output.append(Field, sizeof Field - 1);
  Output.append(Content, Lf + 1);
}

int TightCopy(const char* InPath, const char* OutPath) {
  std::FILE* In = std::fopen(InPath, "rb");
  std::FILE* Out = std::fopen(OutPath, "wb");
  if (!In || !Out)
    return 2;
  std::vector<char> Block(BlockSize);
  std::string Output;
  Output.reserve(2 * BlockSize);
  std::size_t Kept = 0; // bytes of a line cut by the end of the last block, moved to the front
  for (std::size_t Read; (Read = std::fread(Block.data() + Kept, 1, Block.size() - Kept, In)) > 0;) {
    const char* P = Block.data();
    const char* const End = P + Kept + Read;
    while (const char* Lf = static_cast<const char*>(std::memchr(P, '\n', static_cast<std::size_t>(End - P)))) {
      AppendLine(Output, P, Lf);
      P = Lf + 1;
    }
    Kept = static_cast<std::size_t>(End - P);
    std::memmove(Block.data(), P, Kept);
    if (Kept == Block.size())
      Block.resize(2 * Block.size());
    if (Output.size() >= BlockSize) {
      std::fwrite(Output.data(), 1, Output.size(), Out);
      Output.clear();
    }
  }
  Output.append(Block.data(), Kept);
  std::fwrite(Output.data(), 1, Output.size(), Out);
  return std::fclose(Out) == 0 && std::fclose(In) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
  if (argc == 3)
    return TightCopy(argv[1], argv[2]);
  std::fprintf(stderr, "usage: convert_floor INPUT OUTPUT\n");
  return 2;
}
