// Sets (or, given no value, removes) an environment variable for one scope
// and restores what it was after.
#pragma once
#include <stdlib.h>

#include <optional>
#include <string>

namespace testing_support {

class EnvSetting {
 public:
  EnvSetting(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  EnvSetting(const char* name, const std::string& value) : EnvSetting(name, value.c_str()) {}
  ~EnvSetting() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  EnvSetting(const EnvSetting&) = delete;
  EnvSetting& operator=(const EnvSetting&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace testing_support
