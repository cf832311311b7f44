#pragma once
// Operation bindings written in content and typed at the console: "Class.Operation arg1 arg2" runs a public
// operation on the class's live instance. Arguments are JSON values (numbers, true/false, "quoted strings"); a bare
// word is taken as a string.
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace ds {

class World;
class GameObject;

// Splits `text` into words, keeping "quoted strings" together; false on an unterminated quote.
bool SplitWords(std::string_view text, std::vector<std::string>& words, std::string& error);
// Parses one argument word into a JSON value (a word that is no JSON is taken as a string). False with `error` when
// it is not UTF-8 text or nests deeper than JSON read from outside may.
bool ParseArgument(const std::string& word, nlohmann::json& value, std::string& error);
// Runs `binding` on the component of its class on `own` (the pressed control's object) when there is one, else on
// the class's live instance. `allowPrivate` lets the console reach handlers and private steps too.
bool RunBinding(World& world, std::string_view binding, bool allowPrivate, std::string& error,
                const GameObject* own = nullptr);

}  // namespace ds
