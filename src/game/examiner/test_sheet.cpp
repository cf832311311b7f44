/*
 * Fills the test card afresh each time its object is enabled, from the verdict and fault list of
 * the current Examiner. Faults go into a fixed set of rows in list order, spare rows are hidden,
 * and faults beyond the last row are only counted in one line. Labels and images inside a row are
 * found by child name, and a missing one is skipped.
 */
#include "game/examiner/test_sheet.h"

#include <cstdio>

#include "game/examiner/examiner.h"
#include "platform/core/game_object.h"
#include "platform/ui/widgets.h"

namespace ds {

DS_DEFINE_COMPONENT(TestSheet)
void TestSheet::Describe(ClassBuilder<TestSheet>& c) {
  c.Field("card", &TestSheet::card)
      .Field("verdict", &TestSheet::verdict)
      .Field("more", &TestSheet::more)
      .Field("rows", &TestSheet::rows);
}

namespace {

void SetText(GameObject* object, const char* child, const std::string& text) {
  GameObject* label = object ? object->FindChild(child) : nullptr;
  if (Text* t = label ? label->GetComponent<Text>() : nullptr) t->text = text;
}

}  // namespace

void TestSheet::OnEnable() {
  const Examiner* examiner = Examiner::instance.get();
  const bool shown = examiner && !examiner->verdict.empty();
  card.SetActive(shown);
  if (!shown) return;
  if (Text* t = verdict.get()) {
    t->text = examiner->Summary();
    t->color = examiner->verdict == "passed" ? Color{0.18f, 0.62f, 0.36f, 1.0f} : Color{0.78f, 0.16f, 0.16f, 1.0f};
  }
  const std::vector<Fault>& faults = examiner->faults;
  for (size_t i = 0; i < rows.size(); ++i) {
    GameObject* row = rows[i].get();
    if (!row) continue;
    // Set both ways, since a row hidden for a short list must come back for a longer one: with 2
    // faults and 5 rows, rows 0 and 1 show and rows 2 to 4 hide.
    row->SetActive(i < faults.size());
    if (i >= faults.size()) continue;
    const Fault& f = faults[i];
    // The fraction is cut off, not rounded: 75.9 becomes 75 and prints as 1:15.
    const int seconds = static_cast<int>(f.time);
    char when[48];
    std::snprintf(when, sizeof when, "%s · at %d:%02d", f.severity.c_str(), seconds / 60, seconds % 60);
    std::string head = when;
    // The index is valid even for an empty severity, as the fixed part of the format is always
    // there. The cast matters because toupper is undefined for a negative char.
    head[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(head[0])));
    SetText(row, "When", head);
    if (GameObject* label = row->FindChild("When"))
      if (Text* t = label->GetComponent<Text>()) t->color = examiner->SeverityColor(f.severity, true);
    SetText(row, "Text", f.text);
    if (GameObject* sign = row->FindChild("Sign"))
      if (Image* image = sign->GetComponent<Image>()) image->sprite = SpriteRef{Name(f.sign)};
  }
  // Both sizes become signed before the subtraction: 2 faults in 5 rows give -3 and an empty text,
  // where unsigned sizes would wrap to a huge count.
  const int hidden = static_cast<int>(faults.size()) - static_cast<int>(rows.size());
  if (Text* t = more.get()) t->text = hidden > 0 ? "and " + std::to_string(hidden) + " more" : "";
  if (faults.empty()) SetText(card.get(), "Empty", "No faults. Well driven!");
  else SetText(card.get(), "Empty", "");
}

}  // namespace ds
