/*
 * Expands one scene entry into a row node for each action, filling one column from top to bottom
 * before the next. All arguments are checked before `nodes` is touched, so a failure leaves it as
 * it was and gives the reason in `error`. The action order fixes each row's place, so inserting an
 * action moves the rows after it.
 */
#include "game/settings/settings_generators.h"

#include <nlohmann/json.hpp>

#include "platform/core/input_map.h"
#include "scenes/scene_loader.h"

namespace ds {
namespace {

using Json = nlohmann::json;

bool BindingRows(const Json& args, const GeneratorContext&, Json& nodes, std::string& error) {
  // The order of the tests matters: a key is looked up only once contains() has found it, as
  // operator[] on a const object needs the key to exist. Requiring perColumn above zero also
  // guards the division and remainder below.
  const bool ok = args.is_object() && args.contains("template") && args["template"].is_string() &&
                  args.contains("perColumn") && args["perColumn"].is_number_integer() &&
                  args["perColumn"].get<int>() > 0 && args.contains("columns") && args["columns"].is_array() &&
                  args.contains("top") && args["top"].is_number() && args.contains("step") && args["step"].is_number();
  if (!ok) {
    error = "expected {\"template\": name, \"perColumn\": rows, \"columns\": [x, ...], \"top\": y, \"step\": dy}";
    return false;
  }
  const int perColumn = args["perColumn"].get<int>();
  const Json& columns = args["columns"];
  // Ensures that a / perColumn stays within the columns: two columns of 6 hold at most 12 actions.
  if (static_cast<int>(columns.size()) * perColumn < kActionCount) {
    error = "columns: " + std::to_string(columns.size()) + " columns of " + std::to_string(perColumn) +
            " rows cannot hold " + std::to_string(kActionCount) + " actions";
    return false;
  }
  for (const Json& x : columns)
    if (!x.is_number()) {
      error = "columns: expected numbers";
      return false;
    }
  nodes = Json::array();
  for (int a = 0; a < kActionCount; ++a) {
    const Action action = static_cast<Action>(a);
    const std::string name(ActionName(action));
    // With perColumn 6, action 8 lands in columns[1] (8 / 6) on row 2 (8 % 6), at y = top + 2 *
    // step.
    nodes.push_back({{"template", args["template"]},
                     {"params",
                      {{"name", "Row" + name},
                       {"action", name},
                       {"label", std::string(ActionLabel(action))},
                       {"x", columns[a / perColumn]},
                       {"y", args["top"].get<double>() + args["step"].get<double>() * (a % perColumn)}}}});
  }
  return true;
}

}  // namespace

void RegisterSettingsGenerators() { RegisterSceneGenerator("BindingRows", BindingRows); }

}  // namespace ds
