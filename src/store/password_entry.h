// PasswordEntry: one entry of the password list, read and written by name.
//
// An entry is a row (1 to 24) of the entry table. Its cells are the
// application name (column 1), the log-in name (2), the key typed after the
// log-in name (3), the key typed after the password (4) and the password
// (5); column 6 is kept as the file holds it. The column numbers below are
// the only place that says which cell holds what. The view holds no text of
// its own: every read takes the cell as it is at that moment.
#pragma once

#include <string>

#include "store/entry_table.h"

namespace quelby {

inline constexpr int kColAppName = 1;
inline constexpr int kColLogIn = 2;
inline constexpr int kColLogInTerminator = 3;
inline constexpr int kColPasswordTerminator = 4;
inline constexpr int kColPassword = 5;

class PasswordEntry {
 public:
  PasswordEntry(EntryTable& table, int row) : table_(&table), row_(row) {}

  int row() const { return row_; }

  // The texts, each a copy of its cell now.
  std::string appName() const { return cell(kColAppName); }
  std::string logIn() const { return cell(kColLogIn); }
  std::string logInTerminator() const { return cell(kColLogInTerminator); }
  std::string passwordTerminator() const { return cell(kColPasswordTerminator); }
  std::string password() const { return cell(kColPassword); }

  void setAppName(std::string text) { set(kColAppName, std::move(text)); }
  void setLogIn(std::string text) { set(kColLogIn, std::move(text)); }
  void setLogInTerminator(std::string text) { set(kColLogInTerminator, std::move(text)); }
  void setPasswordTerminator(std::string text) { set(kColPasswordTerminator, std::move(text)); }
  void setPassword(std::string text) { set(kColPassword, std::move(text)); }

 private:
  const std::string& cell(int column) const { return table_->cell(row_, column); }
  void set(int column, std::string text) { table_->cell(row_, column) = std::move(text); }

  EntryTable* table_;
  int row_;
};

}  // namespace quelby
