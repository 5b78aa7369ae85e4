// A main for fuzz targets built without libFuzzer: every file named on the
// command line, and every file under every folder named there, is read and
// handed to LLVMFuzzerTestOneInput once, in sorted order. Any compiler can
// then run a committed corpus as a test. A run that finds no input fails, so
// a wrong path cannot pass for a clean replay.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> InputsUnder(const fs::path& Path) {
  std::vector<fs::path> Inputs;
  if (fs::is_directory(Path)) {
    for (const fs::directory_entry& Entry : fs::recursive_directory_iterator(Path))
      if (Entry.is_regular_file())
        Inputs.push_back(Entry.path());
    std::sort(Inputs.begin(), Inputs.end());
  } else if (fs::is_regular_file(Path)) {
    Inputs.push_back(Path);
  }
  return Inputs;
}

} // namespace

int main(int argc, char** argv) {
  std::size_t Replayed = 0;
  for (int Arg = 1; Arg < argc; ++Arg) {
    for (const fs::path& Input : InputsUnder(argv[Arg])) {
      std::ifstream File(Input, std::ios::binary);
      const std::vector<char> Bytes{std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()};
      if (!File.good() && !File.eof()) {
        std::cerr << "cannot read " << Input << '\n';
        return 1;
      }
      // Printed first, so that a crash names the input that caused it.
      std::cerr << "replaying " << Input.string() << '\n';
      // libFuzzer never passes a null pointer, not even for an empty input.
      static const std::uint8_t Empty = 0;
      const auto* Data = Bytes.empty() ? &Empty : reinterpret_cast<const std::uint8_t*>(Bytes.data());
      LLVMFuzzerTestOneInput(Data, Bytes.size());
      ++Replayed;
    }
  }
  if (Replayed == 0) {
    std::cerr << "no input found\n";
    return 1;
  }
  std::cout << "replayed " << Replayed << " inputs\n";
  return 0;
}
