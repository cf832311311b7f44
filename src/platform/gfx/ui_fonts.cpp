#include "platform/gfx/ui_fonts.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace ds {
namespace {

constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Latin-1, dashes, curly quotes, bullet, ellipsis, the euro, arrows, the minus sign, stars and check marks.
constexpr ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D,
                                    0x2022, 0x2022, 0x2026, 0x2026, 0x20AC, 0x20AC, 0x2190, 0x2193,
                                    0x2212, 0x2212, 0x2605, 0x2606, 0x2713, 0x2717, 0};

// The file's bytes if it looks like a TrueType or OpenType font (ImGui asserts on anything else); empty otherwise.
std::vector<unsigned char> ReadFont(const char* path, std::vector<std::string>& problems) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const bool trueType = data.size() > 12 && ((data[0] == 0 && data[1] == 1 && data[2] == 0 && data[3] == 0) ||
                                             std::string(data.begin(), data.begin() + 4) == "true" ||
                                             std::string(data.begin(), data.begin() + 4) == "OTTO");
  if (!trueType) {
    problems.push_back(std::string(path) + (data.empty() ? ": cannot read the font" : ": not a TrueType font") +
                       "; the other face or the built-in font stands in");
    data.clear();
  }
  return data;
}

}  // namespace

void UiFonts::Add(ImFontAtlas& atlas, std::vector<std::string>& problems) {
  regularData_ = ReadFont(kRegularFont, problems);
  boldData_ = ReadFont(kBoldFont, problems);
  if (regularData_.empty() && boldData_.empty()) {
    UseBuiltIn(atlas);
    return;
  }
  const auto addFace = [&](std::vector<unsigned char>& data, std::vector<ImFont*>& fonts) {
    fonts.clear();
    for (float size : kBakedSizes) {
      ImFontConfig config;
      config.FontDataOwnedByAtlas = false;
      config.OversampleH = 1;  // every size is baked for real pixels, so sub-pixel oversampling buys nothing
      config.OversampleV = 1;
      config.PixelSnapH = true;
      fonts.push_back(data.empty() ? nullptr
                                   : atlas.AddFontFromMemoryTTF(data.data(), static_cast<int>(data.size()), size,
                                                                &config, kGlyphRanges));
    }
  };
  addFace(regularData_, regular_);
  addFace(boldData_, bold_);
  for (size_t i = 0; i < regular_.size(); ++i) {
    if (regular_[i] == nullptr) regular_[i] = bold_[i];
    if (bold_[i] == nullptr) bold_[i] = regular_[i];
  }
}

void UiFonts::UseBuiltIn(ImFontAtlas& atlas) {
  regularData_.clear();
  boldData_.clear();
  ImFont* builtIn = atlas.AddFontDefault();
  regular_.assign(std::size(kBakedSizes), builtIn);
  bold_.assign(std::size(kBakedSizes), builtIn);
}

void UiFonts::ReleaseFiles(ImFontAtlas& atlas) {
  atlas.ClearInputData();  // ImGui's own copy of each file at each size, megabytes in all
  // Swapped out, not assigned `{}`: that assigns an empty list and keeps the 2 MB the two files were read into.
  std::vector<unsigned char>().swap(regularData_);
  std::vector<unsigned char>().swap(boldData_);
}

ImFont* UiFonts::Pick(float pixelSize, bool bold) const {
  const std::vector<ImFont*>& fonts = bold ? bold_ : regular_;
  // Nearest by ratio: 30 px is drawn from the 32 px bake, not the 25 px one.
  size_t best = 0;
  float bestDistance = INFINITY;
  for (size_t i = 0; i < fonts.size(); ++i) {
    const float distance = std::abs(std::log(kBakedSizes[i] / std::max(pixelSize, 1.0f)));
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return fonts[best];
}

}  // namespace ds
