#pragma once
// The UI's fonts: DejaVu Sans and DejaVu Sans Bold baked into a Dear ImGui atlas at several pixel sizes.
#include <string>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace ds {

class UiFonts {
 public:
  // Adds both faces to `atlas` (built later) at every size of kBakedSizes. A missing or broken font file falls
  // back to the other face or to ImGui's built-in font, with a line in `problems`.
  void Add(ImFontAtlas& atlas, std::vector<std::string>& problems);
  // Uses ImGui's built-in font for everything, for an atlas that was cleared because baking the files failed.
  void UseBuiltIn(ImFontAtlas& atlas);
  // Lets the font files go once the atlas is built: the glyphs are in the atlas and its fonts from then on.
  void ReleaseFiles(ImFontAtlas& atlas);

  // The baked font nearest to `pixelSize` (in real screen pixels), to be drawn scaled to that size.
  ImFont* Pick(float pixelSize, bool bold) const;

  // Steps of about 1.3: drawn at most 15% away from a baked size, except above the largest, which headlines only
  // reach and where scaling up hardly shows.
  static constexpr float kBakedSizes[] = {13.0f, 16.0f, 20.0f, 25.0f, 32.0f, 40.0f, 52.0f, 68.0f};

 private:
  std::vector<unsigned char> regularData_, boldData_;  // the atlas reads these while building
  std::vector<ImFont*> regular_, bold_;                // one per baked size
};

}  // namespace ds
