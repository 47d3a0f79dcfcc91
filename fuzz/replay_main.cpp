// Runs a fuzz target without libFuzzer, as a test with the ordinary
// compiler: every file of the folders (or the files) named, once whole and
// then cut at every length, then byte mutations of them from a fixed
// pseudo-random sequence until --seconds have passed. Only the target's
// own faults count: a crash, or what the sanitizers report in their build.
//
//   fuzz_TARGET_replay [--seconds N] [--verbose] SEEDS...
//
// --verbose names each input on standard error before it runs, so that the
// one that failed is the last named; the sequence is the same every run.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;
using Input = std::pair<std::string, Bytes>;

// Long seeds are cut at about this many lengths, not at every byte.
constexpr std::size_t kMaxCutsPerSeed = 512;
// The most edits one mutated input gets.
constexpr int kMaxEdits = 4;
// The sequence of mutations: fixed, so a failure happens again.
constexpr std::uint32_t kRandomSeed = 20251214;

Bytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<Input> ReadCorpus(const std::vector<std::string>& paths) {
  std::vector<Input> corpus;
  for (const std::string& path : paths) {
    if (std::filesystem::is_directory(path)) {
      std::vector<std::filesystem::path> files;
      for (const auto& entry : std::filesystem::directory_iterator(path)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
      }
      std::sort(files.begin(), files.end());
      for (const auto& file : files) corpus.emplace_back(file.string(), ReadBytes(file));
    } else if (std::filesystem::is_regular_file(path)) {
      corpus.emplace_back(path, ReadBytes(path));
    }
  }
  return corpus;
}

void Run(const Bytes& input, const std::string& name, bool verbose) {
  if (verbose) std::fprintf(stderr, "replay: %s\n", name.c_str());
  LLVMFuzzerTestOneInput(input.data(), input.size());
}

// One to kMaxEdits edits: a byte changed to a random or a boundary value,
// a byte inserted or removed, or a stretch repeated.
Bytes Mutate(Bytes bytes, std::mt19937& random) {
  const int edits = 1 + static_cast<int>(random() % kMaxEdits);
  for (int e = 0; e < edits; ++e) {
    const std::size_t at = bytes.empty() ? 0 : random() % bytes.size();
    switch (random() % 5) {
      case 0:
        if (!bytes.empty()) bytes[at] = static_cast<std::uint8_t>(random());
        break;
      case 1: {
        static constexpr std::uint8_t kBoundaries[] = {0x00, 0x09, 0x0A, 0x0D, 0x22, 0x2C,
                                                       0x3C, 0x3E, 0x7F, 0x80, 0xFF};
        if (!bytes.empty()) bytes[at] = kBoundaries[random() % std::size(kBoundaries)];
        break;
      }
      case 2: bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(random())); break;
      case 3:
        if (!bytes.empty()) bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at));
        break;
      default: {
        if (bytes.empty()) break;
        const std::size_t length = 1 + random() % std::min<std::size_t>(64, bytes.size() - at);
        const Bytes stretch(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                            bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), stretch.begin(), stretch.end());
      }
    }
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 0;
  bool verbose = false;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--seconds" && i + 1 < argc) {
      seconds = std::stod(argv[++i]);
    } else if (arg == "--verbose") {
      verbose = true;
    } else {
      paths.push_back(arg);
    }
  }
  const std::vector<Input> corpus = ReadCorpus(paths);
  if (corpus.empty()) {
    std::fprintf(stderr, "replay: no input files\n");
    return 1;
  }
  std::size_t cuts = 0;
  for (const auto& [name, bytes] : corpus) {
    Run(bytes, name, verbose);
    const std::size_t step = std::max<std::size_t>(1, bytes.size() / kMaxCutsPerSeed);
    for (std::size_t length = 0; length < bytes.size(); length += step, ++cuts) {
      Run(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)),
          name + " cut at " + std::to_string(length), verbose);
    }
  }
  std::mt19937 random(kRandomSeed);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  std::size_t mutations = 0;
  while (std::chrono::steady_clock::now() < end) {
    const Input& seed = corpus[random() % corpus.size()];
    Run(Mutate(seed.second, random), seed.first + " mutation " + std::to_string(mutations), verbose);
    ++mutations;
  }
  std::printf("replay: %zu files, %zu cuts, %zu mutations\n", corpus.size(), cuts, mutations);
  return 0;
}
