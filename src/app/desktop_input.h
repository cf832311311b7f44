#pragma once
// SDL input to the game: keys by their place on the keyboard to the world's Input (whose bindings make actions of
// them), the mouse and each finger to a UI pointer in canvas coordinates and to the pointer movement axes, up to
// four game controllers (plugged in or out at any time, each in a slot of its own) to the controller inputs. The
// window's focus is passed on. Pointer lock follows the game's wish.
#include <SDL.h>

#include <array>

#include <glm/vec2.hpp>

#include "platform/core/input.h"
#include "platform/ui/layout.h"

namespace ds {

class World;

class DesktopInput {
 public:
  // Starts SDL's game controller support (the controllers present arrive as device-added events).
  DesktopInput();
  ~DesktopInput();
  DesktopInput(const DesktopInput&) = delete;
  DesktopInput& operator=(const DesktopInput&) = delete;

  // Passes one event on; `windowSize` in window coordinates (the mouse's).
  void Handle(const SDL_Event& event, World& world, glm::ivec2 windowSize);
  // Once a frame: captures the mouse while the game locks the pointer (the walker's look), frees it otherwise.
  void FollowPointerLock(World& world);

 private:
  struct Finger {
    SDL_FingerID id = 0;
    bool down = false;
    UiPointer pointer;
  };
  void HandleKey(const SDL_KeyboardEvent& key, World& world);
  void HandleFinger(const SDL_TouchFingerEvent& finger, World& world, glm::ivec2 windowSize);
  void OpenController(int deviceIndex);
  void CloseController(SDL_JoystickID id, Input& input);
  int PadOf(SDL_JoystickID id) const;  // the controller's slot; -1 when it is not open
  Finger* FindFinger(SDL_FingerID id, bool claim);

  UiPointer mouse_;
  std::array<Finger, 10> fingers_;  // fingers beyond ten are ignored
  std::array<SDL_GameController*, Input::kMaxPads> controllers_{};
  bool pointerLocked_ = false;
};

}  // namespace ds
