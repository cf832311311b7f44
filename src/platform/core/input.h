#pragma once
// Player input as the game sees it: named axes, key states and the pointer. The host (SDL events on the desktop,
// the console's `input` command headless, the autopilot) feeds it at any time; once per frame, before any game code
// runs, the world takes what was fed as one InputFrame and latches it, so every component of a frame reads the same
// input and a recorded frame of input replays exactly.
#include <cstdint>
#include <string_view>

#include "platform/core/math.h"

namespace ds {

enum class Key {
  Unknown, W, A, S, D, Q, E, H, C, Space, LeftShift, Escape, Return, Up, Down, Left, Right, F11, Tab, P, R, N, M, G,
  Count
};
static_assert(static_cast<int>(Key::Count) <= 32, "key states are kept as 32-bit masks");

// Key from its name ("W", "Space", "LeftShift", "Escape", "Return", "Up", ...); Key::Unknown when not known.
Key KeyFromName(std::string_view name);
std::string_view KeyName(Key key);
constexpr uint32_t KeyBit(Key key) { return 1u << static_cast<uint32_t>(key); }

// What was fed for one frame: everything the game's input depends on besides the keyboard axes' smoothing, which
// follows from these and the frame time.
struct InputFrame {
  uint32_t keysDown = 0;      // held as the frame starts
  uint32_t keysPressed = 0;   // went down since the last frame (also when already up again)
  uint32_t keysReleased = 0;  // went up since the last frame
  float horizontal = 0.0f;    // external axes (stick, console, autopilot), -1..1
  float vertical = 0.0f;
  Vec2 pointerDelta{0.0f};    // pointer movement since the last frame
  Vec2 pointer{0.0f};         // pointer position, canvas pixels
  bool cleared = false;       // Clear() since the last frame: the smoothed axes start again from rest

  friend bool operator==(const InputFrame&, const InputFrame&) = default;
};

class Input {
 public:
  // ---- Read by the game (this frame's latched input) ----
  // "Horizontal" and "Vertical" are smoothed (-1..1) from the keys and any external source; "Mouse X" and
  // "Mouse Y" are the raw pointer movement this frame. Unknown names read 0.
  float GetAxis(std::string_view name) const;
  float GetAxisRaw(std::string_view name) const;
  bool GetKey(Key key) const { return (frame_.keysDown & KeyBit(key)) != 0; }
  bool GetKeyDown(Key key) const { return (frame_.keysPressed & KeyBit(key)) != 0; }
  bool GetKeyUp(Key key) const { return (frame_.keysReleased & KeyBit(key)) != 0; }
  Vec2 pointerPosition() const { return frame_.pointer; }  // canvas pixels (1920×1080 reference)
  bool pointerLocked() const { return pointerLocked_; }
  void SetPointerLocked(bool locked) { pointerLocked_ = locked; }

  // ---- Fed by the host; seen by the game from the next frame on ----
  void SetKey(Key key, bool down);
  // An external axis value (gamepad stick, console); clamped to -1..1, NaN ignored.
  void SetAxis(std::string_view name, float value);
  void AddPointerDelta(Vec2 delta) { fed_.pointerDelta += delta; }
  void SetPointerPosition(Vec2 position) { fed_.pointer = position; }
  // Lets go of everything at once, fed and latched alike.
  void Clear();

  // ---- The world's frame ----
  // What was fed since the last call; the held keys, axes and pointer carry on into the next frame.
  InputFrame TakeFed();
  // Makes `frame` this frame's input and advances the keyboard axes' smoothing by `dt`.
  void BeginFrame(const InputFrame& frame, float dt);
  const InputFrame& frame() const { return frame_; }
  // The keyboard axes' smoothing state (x horizontal, y vertical); a replay sets it where its drive began.
  Vec2 smoothedAxes() const { return smooth_; }
  void SetSmoothedAxes(Vec2 smooth) { smooth_ = smooth; }

 private:
  InputFrame fed_;
  InputFrame frame_;
  Vec2 smooth_{0.0f};
  bool pointerLocked_ = false;
};

}  // namespace ds
