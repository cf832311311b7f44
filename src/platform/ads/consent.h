#pragma once
// The primary network's consent SDK, simulated: a consent-information update decides the consent status from the
// device's region (or the debug geography, for listed test devices) and the answer the player gave before; a
// consent form is loaded and shown as a dialog on the ad overlay. The answer is kept in the SDK's own file (beside
// the game's store, not in it), so once answered the form is not required again. Operations on the main thread;
// completions on the ads worker thread.
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/ads/ad_types.h"

namespace ds::ads {

class AdServices;
class ConsentInformation;

class ConsentForm : public std::enable_shared_from_this<ConsentForm> {
 public:
  // Shows the dialog; `onDismissed` runs once the player has answered (with no error), or with the error when the
  // form cannot be shown.
  void Show(std::function<void(std::optional<FormError>)> onDismissed);

 private:
  friend class ConsentInformation;
  explicit ConsentForm(ConsentInformation& owner) : owner_(owner) {}
  ConsentInformation& owner_;
};

class ConsentInformation {
 public:
  ConsentInformation(AdServices& services, std::string deviceId, std::filesystem::path answerFile);

  void Update(const ConsentRequestParameters& parameters, std::function<void(std::optional<FormError>)> onUpdated);
  // Valid after a successful update.
  bool IsConsentFormAvailable() const;
  ConsentStatus GetConsentStatus() const;
  // The completion gets the form, or none and the error.
  void LoadConsentForm(std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> onLoaded);
  // The answer kept in the SDK's file, if the player gave one.
  std::optional<ConsentAnswer> storedAnswer() const;

 private:
  friend class ConsentForm;
  // The status the server decides for the last update's parameters. Caller holds mutex_.
  ConsentStatus Decide() const;
  // Main thread: the player answered the dialog.
  void Answered(ConsentAnswer answer, std::function<void(std::optional<FormError>)> onDismissed);

  AdServices& services_;
  const std::string deviceId_;
  const std::filesystem::path answerFile_;
  mutable std::mutex mutex_;
  std::optional<ConsentRequestParameters> parameters_;  // of the last successful update
  std::optional<ConsentAnswer> answer_;
  ConsentStatus status_ = ConsentStatus::Unknown;
  bool formAvailable_ = false;
};

// The answer file: one word, "consent" or "decline". A missing file is no answer; a damaged one is no answer with an
// error line (it is replaced by the next answer). Writes go through a temporary file and a rename.
std::optional<ConsentAnswer> ReadConsentAnswer(const std::filesystem::path& file);
bool WriteConsentAnswer(const std::filesystem::path& file, ConsentAnswer answer);

}  // namespace ds::ads
