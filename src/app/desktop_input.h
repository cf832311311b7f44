#pragma once
// SDL input to the game: keys to the world's Input (W/A/S/D and the arrows by position, the rest by letter), the
// mouse and each finger to a UI pointer in canvas coordinates and to the pointer movement axes, game controllers
// (plugged in or out at any time) to the driving axes and keys. Pointer lock follows the game's wish.
#include <SDL.h>

#include <array>
#include <vector>

#include <glm/vec2.hpp>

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
  void HandleControllerAxis(const SDL_ControllerAxisEvent& axis, World& world);
  Finger* FindFinger(SDL_FingerID id, bool claim);

  UiPointer mouse_;
  std::array<Finger, 10> fingers_;  // fingers beyond ten are ignored
  std::vector<SDL_GameController*> controllers_;
  bool pointerLocked_ = false;
};

}  // namespace ds
