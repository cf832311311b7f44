/*
 * Checks one numeric field of a parsed document and words the failure: Number looks the key up and
 * passes what is wrong to Fail, whose false it returns.
 */
#include "platform/core/json_field_reader.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/json_text.h"

namespace ds {

bool JsonFieldReader::Fail(const std::string& where, const std::string& message) {
  error_ = label_ + ": " + (where.empty() ? "/" : where) + ": " + message;
  return false;
}

bool JsonFieldReader::Number(const nlohmann::json& j, const std::string& at, const char* key, float& out, float lo,
                             float hi, bool required) {
  const std::string where = at + "/" + key;
  if (!j.contains(key)) return required ? Fail(where, "missing") : true;
  // A const json may only be indexed by a key that exists, so this must follow the contains test.
  const nlohmann::json& v = j[key];
  if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo || v.get<double>() > hi)
    return Fail(where, "expected a number from " + ShortNumber(lo) + " to " + ShortNumber(hi));
  out = v.get<float>();
  return true;
}

}  // namespace ds
