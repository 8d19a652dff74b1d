// The cost of loading and saving a full list table (24 rows, every cell
// filled) on the simulated file system: the record codec, the code page, the
// whole-image replacement, and for the passwords the sealing of 24 values
// (AES-256-GCM through OpenSSL on the host).
#include <benchmark/benchmark.h>

#include <type_traits>

#include "platform/sim/sim_files.h"
#include "platform/sim/sim_protection.h"
#include "platform/sim/sim_desktop.h"
#include "store/notes_store.h"
#include "store/password_store.h"

using namespace quelby;

namespace {

void fill(EntryTable& table) {
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kColumns; ++c)
      table.cell(r, c) = std::string(static_cast<std::size_t>(kColumnWidth[c - 1]) / 2, static_cast<char>('a' + r));
}

// A store on its own simulated platform, its working table full.
template <typename Store>
struct Filled {
  sim::SimFiles files;
  sim::SimCodePage codePage;
  sim::SimProtection protection;
  Store store = make();

  Filled() {
    store.load();
    fill(store.working());
  }
  Store make() {
    if constexpr (std::is_same_v<Store, PasswordStore>) return Store(files, codePage, protection);
    else return Store(files, codePage);
  }
};

void NotesSave(benchmark::State& state) {
  Filled<NotesStore> f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.store.saveBackup());
    benchmark::DoNotOptimize(f.store.saveData());
  }
}
BENCHMARK(NotesSave);

void NotesLoad(benchmark::State& state) {
  Filled<NotesStore> f;
  f.store.saveData();
  for (auto _ : state) benchmark::DoNotOptimize(f.store.load());
}
BENCHMARK(NotesLoad);

void PasswordSave(benchmark::State& state) {
  Filled<PasswordStore> f;
  f.store.save();  // makes the key once
  for (auto _ : state) benchmark::DoNotOptimize(f.store.save());
}
BENCHMARK(PasswordSave);

void PasswordLoad(benchmark::State& state) {
  Filled<PasswordStore> f;
  f.store.save();
  for (auto _ : state) benchmark::DoNotOptimize(f.store.load());
}
BENCHMARK(PasswordLoad);

}  // namespace
