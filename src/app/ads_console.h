#pragma once
// The headless console's `ads` command: steers the simulated networks and acts on the ad on screen.
//   ads                                    the settings, the banners, the second network and what is on screen
//   ads fill RATE [primary|ostra]          share of loads that fill, 0..1 (both networks when none is named)
//   ads latency SECONDS [primary|ostra]    delay of loads, start-up and consent steps
//   ads fail load KIND|none primary|ostra  every load fails (primary: internal, invalid-request, network, no-fill;
//                                          ostra: INITIALIZE_FAILED, INTERNAL_ERROR, INVALID_ARGUMENT, NO_FILL,
//                                          TIMEOUT, UNKNOWN); `none` on both networks when none is named
//   ads fail show KIND|none primary|ostra  every show fails (primary: internal, ad-reused, not-ready,
//                                          another-ad-showing, expired = loaded ads report they cannot be shown;
//                                          ostra: NOT_INITIALIZED, NOT_READY, VIDEO_PLAYER_ERROR, ...)
//   ads fail init KIND|none                the second network's start-up fails (UNKNOWN, INTERNAL_ERROR, ...)
//   ads fail consent update|load|show|none a step of the consent SDK fails
//   ads supported true|false               whether the second network supports this platform
//   ads consent status STATUS|auto         pin the consent status (unknown, not-required, required, obtained)
//   ads consent answer consent|decline|none  a shown consent form answers itself after the latency
//   ads consent form available|none        whether the update finds a consent form
//   ads off                                no network fills and no consent is required: nothing will cover the
//                                          game (for scripted runs that test something else)
//   ads close | ads finish | ads skip      the card on screen: leave it / play it to its end / leave it early
// Every answer carries the resulting state as "value".
#include "platform/host/console.h"

namespace ds::ads {

class AdServices;

// What `help ads` shows.
extern const char* const kAdsUsage;
Console::Command MakeAdsCommand(AdServices& services);

}  // namespace ds::ads
