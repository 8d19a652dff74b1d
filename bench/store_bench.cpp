// The cost of loading and saving a full list table (24 rows, every cell
// filled) on the simulated file system: the record codec, the code page, the
// whole-image replacement, and for the passwords the sealing of 24 values
// (AES-256-GCM through OpenSSL on the host).
#include <benchmark/benchmark.h>

#include "platform/sim/sim_files.h"
#include "platform/sim/sim_protection.h"
#include "platform/sim/sim_window_api.h"
#include "store/notes_store.h"
#include "store/password_store.h"

using namespace quelby;

namespace {

void fill(EntryTable& table) {
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kColumns; ++c)
      table.cell(r, c) = std::string(static_cast<std::size_t>(kColumnWidth[c - 1]) / 2, static_cast<char>('a' + r));
}

void NotesSave(benchmark::State& state) {
  sim::SimFiles files;
  sim::SimCodePage codePage;
  NotesStore store(files, codePage);
  store.load();
  fill(store.working());
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.saveBackup());
    benchmark::DoNotOptimize(store.saveData());
  }
}
BENCHMARK(NotesSave);

void NotesLoad(benchmark::State& state) {
  sim::SimFiles files;
  sim::SimCodePage codePage;
  NotesStore store(files, codePage);
  store.load();
  fill(store.working());
  store.saveData();
  for (auto _ : state) benchmark::DoNotOptimize(store.load());
}
BENCHMARK(NotesLoad);

void PasswordSave(benchmark::State& state) {
  sim::SimFiles files;
  sim::SimCodePage codePage;
  sim::SimProtection protection;
  PasswordStore store(files, codePage, protection);
  store.load();
  fill(store.working());
  store.SaveData();  // makes the key once
  for (auto _ : state) benchmark::DoNotOptimize(store.SaveData());
}
BENCHMARK(PasswordSave);

void PasswordLoad(benchmark::State& state) {
  sim::SimFiles files;
  sim::SimCodePage codePage;
  sim::SimProtection protection;
  PasswordStore store(files, codePage, protection);
  store.load();
  fill(store.working());
  store.SaveData();
  for (auto _ : state) benchmark::DoNotOptimize(store.load());
}
BENCHMARK(PasswordLoad);

}  // namespace
