// The floor that norvalto-cli convert on a workbook is measured against
// (convert-xlsx.sh): it only inflates the input's first sheet
// (xl/worksheets/sheet1.xml) and deflates it again into a file, through
// libzip and zlib at zlib's default level (the level libxlsxwriter's deflate
// uses); no XML is parsed and nothing is computed. A conversion cannot do
// less than this.
//
// With --iban-cell it also puts a fixed IBAN cell in front of every "</row>"
// (found with memmem, as the CSV floor finds line ends with memchr), so that
// it deflates at least the bytes any conversion must write: the input's rows
// and an IBAN each. Without it the floor deflates a sheet smaller than any
// converted one.
//
//   xlsx_floor [--iban-cell] IN.xlsx OUT.deflated
#include <zip.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view RowEnd = "</row>";
constexpr std::string_view IbanCell = R"(<c t="inlineStr"><is><t>IT60X0542811101000000123456</t></is></c>)";

class TDeflater {
public:
  explicit TDeflater(std::FILE* AOut) : FOut(AOut), FPacked(std::size_t{1} << 16) {
    FOk = deflateInit2(&FStream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
  }
  ~TDeflater() { deflateEnd(&FStream); }
  TDeflater(const TDeflater&) = delete;
  TDeflater& operator=(const TDeflater&) = delete;

  bool Ok() const { return FOk; }
  void Put(std::string_view ABytes, int AFlush = Z_NO_FLUSH) {
    FStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(ABytes.data()));
    FStream.avail_in = static_cast<uInt>(ABytes.size());
    do {
      FStream.next_out = FPacked.data();
      FStream.avail_out = static_cast<uInt>(FPacked.size());
      deflate(&FStream, AFlush);
      std::fwrite(FPacked.data(), 1, FPacked.size() - FStream.avail_out, FOut);
    } while (FStream.avail_out == 0);
  }

private:
  std::FILE* FOut;
  std::vector<unsigned char> FPacked;
  z_stream FStream{};
  bool FOk = false;
};

} // namespace

int main(int argc, char** argv) {
  const bool WithIban = argc == 4 && std::strcmp(argv[1], "--iban-cell") == 0;
  if (argc != 3 && !WithIban) {
    std::fprintf(stderr, "usage: xlsx_floor [--iban-cell] IN.xlsx OUT.deflated\n");
    return 2;
  }
  const char* InPath = argv[argc - 2];
  const char* OutPath = argv[argc - 1];
  int Error = 0;
  zip_t* Archive = zip_open(InPath, ZIP_RDONLY, &Error);
  zip_file_t* Sheet = Archive ? zip_fopen(Archive, "xl/worksheets/sheet1.xml", 0) : nullptr;
  std::FILE* Out = std::fopen(OutPath, "wb");
  if (!Sheet || !Out)
    return 2;
  int Status = 0;
  {
    TDeflater Deflater(Out);
    if (!Deflater.Ok())
      return 2;
    // A block read is searched after what was held back of the block before:
    // the start of a "</row>" it ended with.
    std::string Block;
    std::vector<char> In(std::size_t{1} << 16);
    for (;;) {
      const zip_int64_t Got = zip_fread(Sheet, In.data(), In.size());
      if (Got < 0) {
        Status = 1;
        break;
      }
      if (Got == 0)
        break;
      if (!WithIban) {
        Deflater.Put(std::string_view(In.data(), static_cast<std::size_t>(Got)));
        continue;
      }
      Block.append(In.data(), static_cast<std::size_t>(Got));
      std::string_view Rest(Block);
      while (const void* Found = memmem(Rest.data(), Rest.size(), RowEnd.data(), RowEnd.size())) {
        const auto At = static_cast<std::size_t>(static_cast<const char*>(Found) - Rest.data());
        Deflater.Put(Rest.substr(0, At));
        Deflater.Put(IbanCell);
        Deflater.Put(RowEnd);
        Rest.remove_prefix(At + RowEnd.size());
      }
      const std::size_t Held = Rest.size() < RowEnd.size() ? Rest.size() : RowEnd.size() - 1;
      Deflater.Put(Rest.substr(0, Rest.size() - Held));
      Block.assign(Rest.substr(Rest.size() - Held));
    }
    Deflater.Put(Block, Z_FINISH);
  }
  zip_fclose(Sheet);
  zip_close(Archive);
  return std::fclose(Out) == 0 ? Status : 1;
}
