// Exceptions of the dataset layer. The dataset classes report failures by raising; the
// engine's own error class (tz::ETzError) belongs to its raise mode and is not used here.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "dbase/engine_error.h"

namespace tzds {

// The general dataset error: "Dataset error: ..." texts and the layer's own messages.
class EDatasetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text that cannot be read as a value of its field (an invalid date, a number).
class EConvertError : public EDatasetError {
 public:
  using EDatasetError::EDatasetError;
};

// The engine's error handling switched off for a scope and restored on every path.
class ErrorHandlingOff {
 public:
  ErrorHandlingOff() : old_(tz::SetErrorHandling(false)) {}
  ~ErrorHandlingOff() { tz::SetErrorHandling(old_); }
  ErrorHandlingOff(const ErrorHandlingOff&) = delete;
  ErrorHandlingOff& operator=(const ErrorHandlingOff&) = delete;

 private:
  bool old_;
};

[[noreturn]] inline void DatabaseError(std::string_view message) {
  throw EDatasetError(std::string(message));
}

}  // namespace tzds
