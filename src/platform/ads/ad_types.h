#pragma once
// Values the simulated ad networks hand to the game: errors, paid values, response information, rewards, and the
// consent SDK's and the second network's enumerations. Plain values: they are copied across threads.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ds::ads {

// ---- Primary network ----------------------------------------------------------------------------------------------

enum class AdSize { Banner, MediumRectangle };  // 320×50 and 300×250
enum class AdPosition { Top, BottomLeft };

struct AdDimensions {
  int width;
  int height;
};
AdDimensions DimensionsOf(AdSize size);

// The request an ad is loaded with. The game always sends the default one.
struct AdRequest {};

// An error of a load or a show. Text form: "Code: 3, Message: No ad to show."
struct AdError {
  int code = 0;
  std::string message;
  std::string ToString() const;
};

// How loads fail (codes 0..3) when the simulation is told to fail them.
enum class LoadFailure { Internal, InvalidRequest, Network, NoFill };
// How shows fail. `Expired` is not an error event: the ad then reports that it cannot be shown.
enum class ShowFailure { Internal, AdReused, NotReady, AnotherAdShowing, Expired };
AdError ErrorFor(LoadFailure failure);
AdError ErrorFor(ShowFailure failure);

// A paid event: the value in micros of the currency.
struct AdValue {
  int64_t value = 0;
  std::string currencyCode;
};

// Which network and creative served an ad. Text form: "ResponseInfo(id: sim-7, adapter: HouseAds)".
struct ResponseInfo {
  std::string responseId;
  std::string adapter;
  std::string ToString() const;
};

struct Reward {
  std::string type;
  double amount = 0.0;
};

struct InitializationStatus {
  bool ready = true;
};

// ---- Consent SDK ----------------------------------------------------------------------------------------------------

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
enum class DebugGeography { Disabled = 0, EEA = 1, NotEEA = 2 };

struct ConsentDebugSettings {
  DebugGeography debugGeography = DebugGeography::Disabled;
  std::vector<std::string> testDeviceHashedIds;  // the debug geography applies only to these devices
};

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;  // no form is offered to users under the age of consent
  ConsentDebugSettings consentDebugSettings;
};

// Text form: "FormError(2): Could not reach the consent server."
struct FormError {
  int errorCode = 0;
  std::string message;
  std::string ToString() const;
};

// Which step of the consent SDK fails when the simulation is told to.
enum class ConsentFailure { Update, Load, Show };
FormError ErrorFor(ConsentFailure failure);

// The player's answer on the consent form.
enum class ConsentAnswer { Consent, Decline };

// ---- Second network ("Ostra Ads") ---------------------------------------------------------------------------------

enum class OstraInitializationError { UNKNOWN, INTERNAL_ERROR, INVALID_ARGUMENT, AD_BLOCKER_DETECTED };
enum class OstraLoadError { INITIALIZE_FAILED, INTERNAL_ERROR, INVALID_ARGUMENT, NO_FILL, TIMEOUT, UNKNOWN };
enum class OstraShowError {
  NOT_INITIALIZED,
  NOT_READY,
  VIDEO_PLAYER_ERROR,
  INVALID_ARGUMENT,
  NO_CONNECTION,
  ALREADY_SHOWING,
  INTERNAL_ERROR,
  UNKNOWN
};
enum class OstraShowCompletionState { SKIPPED = 0, COMPLETED = 1, UNKNOWN = 2 };

// Each value by its name ("NO_FILL", "COMPLETED", ...).
std::string_view NameOf(OstraInitializationError e);
std::string_view NameOf(OstraLoadError e);
std::string_view NameOf(OstraShowError e);
std::string_view NameOf(OstraShowCompletionState s);

// ---- Names used by the console ------------------------------------------------------------------------------------
// Kebab-case names ("no-fill", "not-required"); parsing is case-insensitive and accepts '_' for '-'.

std::string_view NameOf(LoadFailure f);
std::string_view NameOf(ShowFailure f);
std::string_view NameOf(ConsentFailure f);
std::string_view NameOf(ConsentStatus s);
std::string_view NameOf(ConsentAnswer a);
std::optional<LoadFailure> ParseLoadFailure(std::string_view text);
std::optional<ShowFailure> ParseShowFailure(std::string_view text);
std::optional<ConsentFailure> ParseConsentFailure(std::string_view text);
std::optional<ConsentStatus> ParseConsentStatus(std::string_view text);
std::optional<ConsentAnswer> ParseConsentAnswer(std::string_view text);
std::optional<OstraInitializationError> ParseOstraInitializationError(std::string_view text);
std::optional<OstraLoadError> ParseOstraLoadError(std::string_view text);
std::optional<OstraShowError> ParseOstraShowError(std::string_view text);

}  // namespace ds::ads
