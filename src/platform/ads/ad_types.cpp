/*
 * Translates the ad enumerations to text and back, and failure kinds to error codes with messages.
 * Each name table is indexed by the numeric value of its enum, so one table serves both NameOf and
 * the matching parser, and its order has to follow the enum's declaration. The public functions
 * only pick the table; the templates Name and Parse do the work. Nothing here changes shared
 * state, so any thread may call in.
 */
#include "platform/ads/ad_types.h"

#include <array>
#include <cctype>

namespace ds::ads {
namespace {

// Position is meaning: entry 3, "no-fill", is LoadFailure::NoFill. Swapped entries still compile
// and give wrong names in both directions, and a missing one leaves an empty name at the end.
constexpr std::array<std::string_view, 4> kLoadFailureNames = {"internal", "invalid-request", "network", "no-fill"};
constexpr std::array<std::string_view, 5> kShowFailureNames = {"internal", "ad-reused", "not-ready",
                                                               "another-ad-showing", "expired"};
constexpr std::array<std::string_view, 3> kConsentFailureNames = {"update", "load", "show"};
// Relies on the explicit values 0 to 3 of ConsentStatus.
constexpr std::array<std::string_view, 4> kConsentStatusNames = {"unknown", "not-required", "required", "obtained"};
constexpr std::array<std::string_view, 2> kConsentAnswerNames = {"consent", "decline"};
// The second network's tables keep the enumerators' own spelling, since NameOf returns it
// unchanged; parsing still accepts "internal-error".
constexpr std::array<std::string_view, 4> kOstraInitNames = {"UNKNOWN", "INTERNAL_ERROR", "INVALID_ARGUMENT",
                                                             "AD_BLOCKER_DETECTED"};
constexpr std::array<std::string_view, 6> kOstraLoadNames = {"INITIALIZE_FAILED", "INTERNAL_ERROR", "INVALID_ARGUMENT",
                                                             "NO_FILL",           "TIMEOUT",        "UNKNOWN"};
constexpr std::array<std::string_view, 8> kOstraShowNames = {"NOT_INITIALIZED",  "NOT_READY",     "VIDEO_PLAYER_ERROR",
                                                             "INVALID_ARGUMENT", "NO_CONNECTION", "ALREADY_SHOWING",
                                                             "INTERNAL_ERROR",   "UNKNOWN"};
constexpr std::array<std::string_view, 3> kCompletionNames = {"SKIPPED", "COMPLETED", "UNKNOWN"};

// Case-insensitive, with '_' and '-' alike: "NO_FILL" matches "no-fill".
bool SameName(std::string_view a, std::string_view b) {
  // Keeps the loop inside both strings, and means separators cannot be left out: "nofill" does not
  // match "no-fill".
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold.
    auto norm = [](char c) { return c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    if (norm(a[i]) != norm(b[i])) return false;
  }
  return true;
}

// The index of the matching name becomes the enum value: "No_Fill" matches entry 3 of the load
// table and gives NoFill. E is named by the caller and nothing checks that it belongs to the
// table.
template <class E, size_t N>
std::optional<E> Parse(const std::array<std::string_view, N>& names, std::string_view text) {
  for (size_t i = 0; i < N; ++i)
    if (SameName(names[i], text)) return static_cast<E>(i);
  return std::nullopt;
}

// A value outside the table gives "?"; a negative one turns into a huge index and ends there too.
// The view points at a string literal, so it stays valid for the whole run.
template <class E, size_t N>
std::string_view Name(const std::array<std::string_view, N>& names, E value) {
  const auto i = static_cast<size_t>(value);
  return i < N ? names[i] : std::string_view("?");
}

}  // namespace

AdDimensions DimensionsOf(AdSize size) {
  return size == AdSize::Banner ? AdDimensions{320, 50} : AdDimensions{300, 250};
}

std::string AdError::ToString() const { return "Code: " + std::to_string(code) + ", Message: " + message; }

// The codes equal the enum values. The last case leaves the switch for the final return, so every
// path returns an error, and a value outside the enum is reported as no fill.
AdError ErrorFor(LoadFailure failure) {
  switch (failure) {
    case LoadFailure::Internal: return {0, "Internal error."};
    case LoadFailure::InvalidRequest: return {1, "Invalid request: check the ad unit id."};
    case LoadFailure::Network: return {2, "Network error."};
    case LoadFailure::NoFill: break;
  }
  return {3, "No ad to show."};
}

// Codes overlap with those of loads: 3 is "another ad" here but "no ad" there, so a code means
// something only together with the step that failed.
AdError ErrorFor(ShowFailure failure) {
  switch (failure) {
    case ShowFailure::Internal: return {0, "Internal error."};
    case ShowFailure::AdReused: return {1, "The ad has already been shown."};
    case ShowFailure::NotReady: return {2, "The ad is not ready."};
    case ShowFailure::AnotherAdShowing: return {3, "Another ad is on screen."};
    case ShowFailure::Expired: break;
  }
  return {4, "The ad has expired."};
}

std::string ResponseInfo::ToString() const { return "ResponseInfo(id: " + responseId + ", adapter: " + adapter + ")"; }

std::string FormError::ToString() const { return "FormError(" + std::to_string(errorCode) + "): " + message; }

// Unlike the ad errors, these codes do not follow the enum order: Update is 2, Load is 1 and Show
// is 3.
FormError ErrorFor(ConsentFailure failure) {
  switch (failure) {
    case ConsentFailure::Update: return {2, "Could not reach the consent server."};
    case ConsentFailure::Load: return {1, "The consent form could not be loaded."};
    case ConsentFailure::Show: break;
  }
  return {3, "The consent form could not be shown."};
}

// The argument's type selects the table. INTERNAL_ERROR, for instance, is 1 for initialization and
// load but 6 for show.
std::string_view NameOf(OstraInitializationError e) { return Name(kOstraInitNames, e); }
std::string_view NameOf(OstraLoadError e) { return Name(kOstraLoadNames, e); }
std::string_view NameOf(OstraShowError e) { return Name(kOstraShowNames, e); }
std::string_view NameOf(OstraShowCompletionState s) { return Name(kCompletionNames, s); }
std::string_view NameOf(LoadFailure f) { return Name(kLoadFailureNames, f); }
std::string_view NameOf(ShowFailure f) { return Name(kShowFailureNames, f); }
std::string_view NameOf(ConsentFailure f) { return Name(kConsentFailureNames, f); }
std::string_view NameOf(ConsentStatus s) { return Name(kConsentStatusNames, s); }
std::string_view NameOf(ConsentAnswer a) { return Name(kConsentAnswerNames, a); }

std::optional<LoadFailure> ParseLoadFailure(std::string_view t) { return Parse<LoadFailure>(kLoadFailureNames, t); }
std::optional<ShowFailure> ParseShowFailure(std::string_view t) { return Parse<ShowFailure>(kShowFailureNames, t); }
std::optional<ConsentFailure> ParseConsentFailure(std::string_view t) {
  return Parse<ConsentFailure>(kConsentFailureNames, t);
}
// "unknown" parses to a real status, which differs from the empty result for text that matches
// nothing.
std::optional<ConsentStatus> ParseConsentStatus(std::string_view t) {
  return Parse<ConsentStatus>(kConsentStatusNames, t);
}
std::optional<ConsentAnswer> ParseConsentAnswer(std::string_view t) {
  return Parse<ConsentAnswer>(kConsentAnswerNames, t);
}
// The same word gives different values per parser: "unknown" is 0 here, 5 for load errors and 7
// for show errors.
std::optional<OstraInitializationError> ParseOstraInitializationError(std::string_view t) {
  return Parse<OstraInitializationError>(kOstraInitNames, t);
}
std::optional<OstraLoadError> ParseOstraLoadError(std::string_view t) {
  return Parse<OstraLoadError>(kOstraLoadNames, t);
}
std::optional<OstraShowError> ParseOstraShowError(std::string_view t) {
  return Parse<OstraShowError>(kOstraShowNames, t);
}

}  // namespace ds::ads
