// The cost of loading and saving a full list table (24 rows, every cell
// filled) on the simulated file system: the record codec, the code page, the
// whole-image replacement, and for the passwords the sealing of 24 values
// (AES-256-GCM through OpenSSL on the host).
#include <benchmark/benchmark.h>

#include <type_traits>

#include "platform/sim/sim_codepage.h"
#include "platform/sim/sim_files.h"
#include "platform/sim/sim_protection.h"
#include "store/notes_store.h"
#include "store/password_store.h"

using namespace quelby;

namespace {

std::string cellText(int row, int column, char variant) {
  return std::string(static_cast<std::size_t>(kColumnWidth[column - 1]) / 2, static_cast<char>(variant + row));
}

void fill(EntryTable& table, char variant = 'a') {
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kColumns; ++c) table.cell(r, c) = cellText(r, c, variant);
}

// 24 notes; `variant` changes every text, so a save writes every field.
NoteList notes(char variant) {
  NoteList list;
  for (int r = 1; r <= kRows; ++r) list.push_back({cellText(r, 1, variant), cellText(r, 5, variant)});
  return list;
}

// A store on its own simulated platform, loaded.
template <typename Store>
struct Loaded {
  sim::SimFiles files;
  sim::SimCodePage codePage;
  sim::SimProtection protection;
  Store store = make();

  Loaded() { store.load(); }
  Store make() {
    if constexpr (std::is_same_v<Store, PasswordStore>) return Store(files, codePage, protection);
    else return Store(files, codePage);
  }
};

// Each save changes every cell (a save writes only changed cells).
void NotesSave(benchmark::State& state) {
  Loaded<NotesStore> f;
  char variant = 'a';
  for (auto _ : state) {
    variant = variant == 'a' ? 'A' : 'a';
    benchmark::DoNotOptimize(f.store.save(notes(variant)));
  }
}
BENCHMARK(NotesSave);

void NotesLoad(benchmark::State& state) {
  Loaded<NotesStore> f;
  f.store.save(notes('a'));
  for (auto _ : state) benchmark::DoNotOptimize(f.store.load());
}
BENCHMARK(NotesLoad);

// Each save changes every cell, so all 24 passwords are sealed again.
void PasswordSave(benchmark::State& state) {
  Loaded<PasswordStore> f;
  fill(f.store.working());
  f.store.save();  // makes the key once
  char variant = 'a';
  for (auto _ : state) {
    variant = variant == 'a' ? 'A' : 'a';
    fill(f.store.working(), variant);
    benchmark::DoNotOptimize(f.store.save());
  }
}
BENCHMARK(PasswordSave);

void PasswordLoad(benchmark::State& state) {
  Loaded<PasswordStore> f;
  fill(f.store.working());
  f.store.save();
  for (auto _ : state) benchmark::DoNotOptimize(f.store.load());
}
BENCHMARK(PasswordLoad);

}  // namespace
