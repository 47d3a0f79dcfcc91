// Measuring helpers shared by the benchmarks that compare a piece of work
// with a reference measured in the same run (opening the book, reading the
// lists, grep): wall time in milliseconds, the shortest of the runs, and the
// process's resident memory read from /proc (Linux only). Called from the
// benchmark thread only.
#pragma once

#include <malloc.h>

#include <QCoreApplication>
#include <QString>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

// Gives freed memory back and restarts the peak ("VmHWM") from the current size.
inline void ResetPeakRss() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

// The value in kB of one line of /proc/self/status ("VmRSS:", "VmHWM:"); 0 when absent.
inline long RssKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::strlen(key)));
  }
  return 0;
}

inline double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The CPU time of the whole process (all its threads) in milliseconds: on a
// machine shared with other work it tells more than the wall time.
inline double ProcessCpuMs() { return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// Keeps the shortest of the measured times; 0 means none measured yet.
inline void KeepShortest(double& shortest, double ms) {
  if (shortest == 0 || ms < shortest) shortest = ms;
}

// The workbook templates the build puts beside the programs.
inline QString BenchTemplates() { return QCoreApplication::applicationDirPath() + QStringLiteral("/../QZTemplate/"); }
