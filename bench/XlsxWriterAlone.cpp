// What the workbook writer alone costs in a conversion (convert-xlsx.sh):
// the input's rows are read whole first, each given the three cells a
// conversion adds (the header's IBAN, ERROR and NOTE; a fixed IBAN and two
// empty texts below it, as a row that got its IBAN), and only then written
// through TXlsxWriter, libxlsxwriter in constant-memory mode, as
// norvalto-cli convert writes them. Prints the CPU seconds (user + system)
// of the writing alone: a conversion that reads and converts for nothing
// still takes this long.
//
//   xlsx_writer_alone IN.xlsx OUT.xlsx
#include "lists/XlsxReader.h"
#include "lists/XlsxWriter.h"

#include <sys/resource.h>

#include <cstdio>
#include <exception>
#include <vector>

namespace {

double CpuSeconds() {
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  const auto Seconds = [](const timeval& T) { return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_usec) / 1e6; };
  return Seconds(Usage.ru_utime) + Seconds(Usage.ru_stime);
}

} // namespace

int main(int argc, char** argv) {
  using namespace norvalto::lists;
  if (argc != 3) {
    std::fprintf(stderr, "usage: xlsx_writer_alone IN.xlsx OUT.xlsx\n");
    return 2;
  }
  try {
    TXlsxReader Reader(argv[1]);
    std::vector<TXlsxRow> Rows;
    for (TXlsxRow Row; Reader.ReadRow(Row);) {
      const bool Header = Rows.empty();
      Row.Cells.push_back(TXlsxCell::MakeText(Header ? "IBAN" : "IT60X0542811101000000123456"));
      Row.Cells.push_back(TXlsxCell::MakeText(Header ? "ERROR" : ""));
      Row.Cells.push_back(TXlsxCell::MakeText(Header ? "NOTE" : ""));
      Rows.push_back(Row);
    }
    const double Start = CpuSeconds();
    TXlsxWriter Writer(argv[2], Reader.SheetName());
    for (const TXlsxRow& Row : Rows)
      Writer.WriteRow(Row);
    Writer.Close();
    std::printf("%.3f\n", CpuSeconds() - Start);
  } catch (const std::exception& E) {
    std::fprintf(stderr, "xlsx_writer_alone: %s\n", E.what());
    return 1;
  }
  return 0;
}
