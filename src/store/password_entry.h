// PasswordEntry: one entry of the password list, read and written by name.
//
// An entry is a row (1 to 24) of the entry table. Its cells are the
// application name (column 1), the log-in name (2), the key typed after the
// log-in name (3), the key typed after the password (4) and the password
// (5); column 6 is kept as the file holds it. The column numbers below are
// the only place that says which cell holds what. The view holds no text of
// its own: every read takes the cell as it is at that moment.
//
// In a table with a seal (the store's) the password cell holds the password
// sealed (store/memory_seal.h): it is opened only to be typed or shown, and
// setting it seals it.
#pragma once

#include <string>
#include <string_view>

#include "store/entry_table.h"
#include "store/memory_seal.h"

namespace quelby {

inline constexpr int kColAppName = 1;
inline constexpr int kColLogIn = 2;
inline constexpr int kColLogInTerminator = 3;
inline constexpr int kColPasswordTerminator = 4;
inline constexpr int kColPassword = 5;

class PasswordEntry {
 public:
  // `seal` seals the password cell; without one the cell holds it plain.
  PasswordEntry(EntryTable& table, int row, MemorySeal* seal = nullptr) : table_(&table), row_(row), seal_(seal) {}

  int row() const { return row_; }

  // The texts, each a copy of its cell now.
  std::string appName() const { return cell(kColAppName); }
  std::string logIn() const { return cell(kColLogIn); }
  std::string logInTerminator() const { return cell(kColLogInTerminator); }
  std::string passwordTerminator() const { return cell(kColPasswordTerminator); }
  // The password opened; it stays open until the result ends.
  OpenedSecret openPassword() const {
    const std::string& stored = cell(kColPassword);
    return seal_ ? seal_->open(stored) : OpenedSecret::viewing(stored);
  }
  // A plain copy of the password, for a caller that wipes it.
  std::string password() const { return std::string(openPassword().text()); }
  bool hasPassword() const { return !cell(kColPassword).empty(); }

  void setAppName(std::string text) { set(kColAppName, std::move(text)); }
  void setLogIn(std::string text) { set(kColLogIn, std::move(text)); }
  void setLogInTerminator(std::string text) { set(kColLogInTerminator, std::move(text)); }
  void setPasswordTerminator(std::string text) { set(kColPasswordTerminator, std::move(text)); }
  // Stores the password, sealed with the seal; a password equal to the one
  // stored keeps its sealed cell as it is. False, and nothing changed, when
  // it cannot be sealed.
  bool setPassword(std::string_view text) {
    if (!seal_) {
      set(kColPassword, std::string(text));
      return true;
    }
    if (openPassword().text() == text) return true;
    std::string sealed;
    if (!seal_->seal(text, sealed)) return false;
    set(kColPassword, std::move(sealed));
    return true;
  }

 private:
  const std::string& cell(int column) const { return table_->cell(row_, column); }
  void set(int column, std::string text) { table_->cell(row_, column) = std::move(text); }

  EntryTable* table_;
  int row_;
  MemorySeal* seal_;
};

}  // namespace quelby
