#pragma once
// Scene generators of the settings screen:
//   "BindingRows" {"template": "settings/key_row", "perColumn": 6, "columns": [x0, x1], "top": y, "step": dy}
//             → one row per action, in the actions' order, down the columns, from the template with params
//             name ("Row" + action), action (its name), label (as the player reads it), x and y.
namespace ds {

void RegisterSettingsGenerators();

}  // namespace ds
