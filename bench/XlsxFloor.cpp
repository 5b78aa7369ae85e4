// The floor that norvalto-cli convert on a workbook is measured against
// (convert-xlsx.sh): it only inflates the input's first sheet
// (xl/worksheets/sheet1.xml) and deflates it again into a file, through
// libzip and zlib at their default level; no XML is read and nothing is
// computed. A conversion cannot do less than this.
//
//   xlsx_floor IN.xlsx OUT.deflated
#include <zip.h>
#include <zlib.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: xlsx_floor IN.xlsx OUT.deflated\n");
    return 2;
  }
  int Error = 0;
  zip_t* Archive = zip_open(argv[1], ZIP_RDONLY, &Error);
  zip_file_t* Sheet = Archive ? zip_fopen(Archive, "xl/worksheets/sheet1.xml", 0) : nullptr;
  std::FILE* Out = std::fopen(argv[2], "wb");
  if (!Sheet || !Out)
    return 2;
  z_stream Deflate{};
  if (deflateInit2(&Deflate, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return 2;
  std::vector<unsigned char> In(std::size_t{1} << 16), Packed(std::size_t{1} << 16);
  int Flush = Z_NO_FLUSH;
  do {
    const zip_int64_t Got = zip_fread(Sheet, In.data(), In.size());
    if (Got < 0)
      return 1;
    Flush = Got == 0 ? Z_FINISH : Z_NO_FLUSH;
    Deflate.next_in = In.data();
    Deflate.avail_in = static_cast<uInt>(Got);
    do {
      Deflate.next_out = Packed.data();
      Deflate.avail_out = static_cast<uInt>(Packed.size());
      deflate(&Deflate, Flush);
      std::fwrite(Packed.data(), 1, Packed.size() - Deflate.avail_out, Out);
    } while (Deflate.avail_out == 0);
  } while (Flush != Z_FINISH);
  deflateEnd(&Deflate);
  zip_fclose(Sheet);
  zip_close(Archive);
  return std::fclose(Out) == 0 ? 0 : 1;
}
