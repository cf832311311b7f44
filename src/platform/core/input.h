#pragma once
// Player input as the game sees it: named axes, key states and the pointer. Fed by the host (SDL events on the
// desktop, the console's `input` command headless); read by components.
#include <array>
#include <string_view>

#include "platform/core/math.h"

namespace ds {

enum class Key {
  Unknown, W, A, S, D, Q, E, H, C, Space, LeftShift, Escape, Return, Up, Down, Left, Right, F11, Tab, P, R, N, M, G,
  Count
};

// Key from its name ("W", "Space", "LeftShift", "Escape", "Return", "Up", ...); Key::Unknown when not known.
Key KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

class Input {
 public:
  // ---- Read by the game ----
  // "Horizontal" and "Vertical" are smoothed (-1..1) from the keys and any external source; "Mouse X" and
  // "Mouse Y" are the raw pointer movement this frame. Unknown names read 0.
  float GetAxis(std::string_view name) const;
  float GetAxisRaw(std::string_view name) const;
  bool GetKey(Key key) const { return down_[Index(key)]; }
  bool GetKeyDown(Key key) const { return pressed_[Index(key)]; }
  bool GetKeyUp(Key key) const { return released_[Index(key)]; }
  Vec2 pointerPosition() const { return pointer_; }  // canvas pixels (1920×1080 reference)
  bool pointerLocked() const { return pointerLocked_; }
  void SetPointerLocked(bool locked) { pointerLocked_ = locked; }

  // ---- Fed by the host ----
  void SetKey(Key key, bool down);
  // An external axis value (gamepad stick, console); clamped to -1..1, NaN ignored.
  void SetAxis(std::string_view name, float value);
  void AddPointerDelta(Vec2 delta) { pointerDelta_ += delta; }
  void SetPointerPosition(Vec2 position) { pointer_ = position; }
  void Clear();
  // Advances smoothing by `dt` and makes this frame's pressed/released edges visible. Called once per frame.
  void BeginFrame(float dt);

 private:
  static size_t Index(Key key) { return static_cast<size_t>(key); }
  static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
  std::array<bool, kKeys> down_{};
  std::array<bool, kKeys> pendingPressed_{};
  std::array<bool, kKeys> pendingReleased_{};
  std::array<bool, kKeys> pressed_{};
  std::array<bool, kKeys> released_{};
  float externalHorizontal_ = 0, externalVertical_ = 0;
  float smoothHorizontal_ = 0, smoothVertical_ = 0;
  Vec2 pointer_{0.0f};
  Vec2 pointerDelta_{0.0f};
  Vec2 frameDelta_{0.0f};
  bool pointerLocked_ = false;
};

}  // namespace ds
