/*
 * Runs one `ads` line against the ad services. The command built at the end picks a branch by the
 * first word, and the longer forms go to a helper of their own. The helpers check the words before
 * they call Configure, so a refused line leaves the settings as they were and returns false with
 * `error` filled. A line that succeeds, the bare `ads` included, answers with the state as it is
 * afterwards.
 */
#include "app/ads_console.h"

#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "platform/ads/ad_overlay.h"
#include "platform/ads/ad_services.h"

namespace ds::ads {
namespace {

// kAdsUsage is defined below, but it is a constant pointer to a literal, so it is already set when
// this string is built at start-up.
const std::string kUsage = std::string("usage: ") + kAdsUsage;

}  // namespace

const char* const kAdsUsage =
    "ads | ads fill RATE [primary|ostra] | ads latency SECONDS [primary|ostra] | "
    "ads fail load|show KIND|none [primary|ostra] | ads fail init KIND|none | ads fail consent update|load|show|none | "
    "ads supported true|false | ads consent status STATUS|auto | ads consent answer consent|decline|none | "
    "ads consent form available|none | ads off | ads close | ads finish | ads skip";

namespace {

// The whole word must be a finite number: "0.5x" stops strtod early, and "inf" and "nan" fail
// isfinite. The empty word needs its own test, as strtod then ends on the terminator too. `out` is
// written even when the result is false.
bool ParseNumber(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == '\0' && std::isfinite(out);
}

// Which networks a setting applies to: the optional last word.
struct Networks {
  bool primary = true;
  bool ostra = true;
};
// `at` is where the network word would stand. For `fill 0.5 ostra` it is 2, and the word there
// turns `primary` off; without that word both stay on. Expects `out` with both flags still true.
bool ParseNetworks(const std::vector<std::string>& args, size_t at, Networks& out, std::string& error) {
  if (args.size() <= at) return true;
  if (args.size() > at + 1) {
    error = kUsage;
    return false;
  }
  if (args[at] == "primary") out.ostra = false;
  else if (args[at] == "ostra") out.primary = false;
  else {
    error = "the network is primary or ostra, not " + args[at];
    return false;
  }
  return true;
}

// "none" clears the setting; anything else must parse.
template <class T, class Parse>
bool ParseOptional(const std::string& word, Parse parse, std::optional<T>& out, std::string& error, const char* what) {
  if (word == "none") {
    out.reset();
    return true;
  }
  std::optional<T> value = parse(word);
  if (!value) {
    error = std::string("no ") + what + " named " + word;
    return false;
  }
  // Reached only with a parsed value, so an unknown word leaves `out` unchanged.
  out = value;
  return true;
}

// Edits a copy of the config and stores it only once everything has parsed. The kinds of the two
// networks come from different parsers and go to separate fields.
bool Fail(AdServices& services, const std::vector<std::string>& args, std::string& error) {
  if (args.size() < 3) {
    error = kUsage;
    return false;
  }
  const std::string& what = args[1];
  const std::string& kind = args[2];
  AdConfig c = services.config();
  bool ok = false;
  // Start-up and consent failures take no network word, so `fail init UNKNOWN ostra` is refused.
  if ((what == "init" || what == "consent") && args.size() != 3) {
    error = kUsage;
  } else if (what == "init") {
    ok = ParseOptional(kind, ParseOstraInitializationError, c.ostraInitFailure, error, "initialisation error");
  } else if (what == "consent") {
    ok = ParseOptional(kind, ParseConsentFailure, c.consentFailure, error, "consent step");
  } else if (what == "load" || what == "show") {
    Networks n;
    if (!ParseNetworks(args, 3, n, error)) return false;
    // A kind belongs to one network's own list, so it needs that network named. Only `none` makes
    // sense for both at once.
    if (n.primary && n.ostra && kind != "none") {
      error = "name the network whose " + what + "s fail: primary or ostra";
      return false;
    }
    ok = true;
    if (what == "load") {
      if (n.primary) ok = ok && ParseOptional(kind, ParseLoadFailure, c.loadFailure, error, "load failure");
      if (n.ostra) ok = ok && ParseOptional(kind, ParseOstraLoadError, c.ostraLoadFailure, error, "load error");
    } else {
      if (n.primary) ok = ok && ParseOptional(kind, ParseShowFailure, c.showFailure, error, "show failure");
      if (n.ostra) ok = ok && ParseOptional(kind, ParseOstraShowError, c.ostraShowFailure, error, "show error");
    }
  } else {
    error = kUsage;
  }
  if (ok) services.Configure([&](AdConfig& config) { config = c; });
  return ok;
}

// Takes exactly one value after the setting's name. For the status, `auto` and `none` both clear
// the pinned value, the latter through ParseOptional.
bool ConsentSetting(AdServices& services, const std::vector<std::string>& args, std::string& error) {
  if (args.size() != 3) {
    error = kUsage;
    return false;
  }
  AdConfig c = services.config();
  const std::string& value = args[2];
  if (args[1] == "status") {
    if (value == "auto") c.consentStatus.reset();
    else if (!ParseOptional(value, ParseConsentStatus, c.consentStatus, error, "consent status")) return false;
  } else if (args[1] == "answer") {
    if (!ParseOptional(value, ParseConsentAnswer, c.formAnswer, error, "consent answer")) return false;
  } else if (args[1] == "form") {
    if (value != "available" && value != "none") {
      error = "ads consent form takes available or none";
      return false;
    }
    c.consentFormAvailable = value == "available";
  } else {
    error = kUsage;
    return false;
  }
  services.Configure([&](AdConfig& config) { config = c; });
  return true;
}

// Handles both `fill` and `latency`, which differ only in their range and in the field they set.
bool NetworkSetting(AdServices& services, const std::vector<std::string>& args, std::string& error) {
  double v = 0;
  Networks n;
  if (args.size() < 2 || !ParseNumber(args[1], v)) {
    error = kUsage;
    return false;
  }
  if (!ParseNetworks(args, 2, n, error)) return false;
  const bool fill = args[0] == "fill";
  // NaN would pass these comparisons, as each is false for it; ParseNumber has already turned it
  // away.
  if (fill ? (v < 0.0 || v > 1.0) : (v < 0.0 || v > 3600.0)) {
    error = fill ? "the fill rate is a share from 0 to 1" : "the latency is 0 to 3600 seconds";
    return false;
  }
  services.Configure([&](AdConfig& c) {
    // A network that was not named becomes a null pointer in the list and is skipped.
    for (NetworkConfig* net : {n.primary ? &c.primary : nullptr, n.ostra ? &c.ostra : nullptr})
      if (net) (fill ? net->fillRate : net->latency) = v;
  });
  return true;
}

// `action` must be close, finish or skip: the last branch takes anything that is not one of the
// first two.
bool OnScreen(AdServices& services, const std::string& action, std::string& error) {
  AdOverlay* overlay = services.overlay();
  if (!overlay || !overlay->hasCard()) {
    error = "no ad on screen";
    return false;
  }
  if (action == "close") overlay->Close();
  else if (action == "finish") overlay->Finish();
  else overlay->Skip();
  return true;
}

}  // namespace

// The command holds `services` by reference, so they must outlive it. `args` starts after the word
// `ads`, so args[0] is the verb.
Console::Command MakeAdsCommand(AdServices& services) {
  return [&services](const std::vector<std::string>& args, nlohmann::json& answer, std::string& error) {
    bool ok = true;
    if (!args.empty()) {
      const std::string& verb = args[0];
      if (verb == "fill" || verb == "latency") {
        ok = NetworkSetting(services, args, error);
      } else if (verb == "fail") {
        ok = Fail(services, args, error);
      } else if (verb == "consent") {
        ok = ConsentSetting(services, args, error);
      } else if (verb == "supported") {
        ok = args.size() == 2 && (args[1] == "true" || args[1] == "false");
        if (ok) services.Configure([&](AdConfig& c) { c.ostraSupported = args[1] == "true"; });
        else error = "ads supported takes true or false";
      } else if (verb == "off" && args.size() == 1) {
        // Only the fill rates and the consent status change; latencies and failures set earlier
        // stay in the config.
        services.Configure([](AdConfig& c) {
          c.primary.fillRate = 0.0;
          c.ostra.fillRate = 0.0;
          c.consentStatus = ConsentStatus::NotRequired;
        });
      } else if ((verb == "close" || verb == "finish" || verb == "skip") && args.size() == 1) {
        ok = OnScreen(services, verb, error);
      } else {
        ok = false;
        error = kUsage;
      }
    }
    // Described after the change, so the answer shows the new settings; a failed line gets no
    // value.
    if (ok) answer["value"] = services.Describe();
    return ok;
  };
}

}  // namespace ds::ads
