#pragma once
// The base of the content readers: the first error, as "<file>: <place in the document>: <what is wrong>", and
// the checks of a field they share.
#include <string>
#include <utility>

#include <nlohmann/json_fwd.hpp>

namespace ds {

class JsonFieldReader {
 public:
  explicit JsonFieldReader(std::string label) : label_(std::move(label)) {}
  const std::string& error() const { return error_; }

 protected:
  // Keeps the error at `where` (a JSON pointer; "" is the document) and returns false.
  bool Fail(const std::string& where, const std::string& message);
  // The number at `at`/`key`, finite and from `lo` to `hi`. Without it: an error, or when not `required` true with
  // `out` as it was.
  bool Number(const nlohmann::json& j, const std::string& at, const char* key, float& out, float lo, float hi,
              bool required = true);

 private:
  std::string label_;
  std::string error_;
};

}  // namespace ds
