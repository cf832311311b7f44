/*
 * Decides whether the player must be asked for ad consent, shows the form and keeps the answer in
 * a small file. The path is Update, LoadConsentForm, ConsentForm::Show, then Answered, with
 * results delivered by jobs on the worker thread. The parameters, answer, status and form flag are
 * shared between threads under the mutex, which is released before a callback runs so that the
 * callback may query this object. An answer read from the file at start counts only once an update
 * has succeeded.
 */
#include "platform/ads/consent.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "platform/ads/ad_overlay.h"
#include "platform/ads/ad_services.h"
#include "platform/core/log.h"

namespace ds::ads {

// ---- The answer file ------------------------------------------------------------------------------------------------

std::optional<ConsentAnswer> ReadConsentAnswer(const std::filesystem::path& file) {
  std::error_code ec;
  // A missing file is the normal first run and is not logged; only a file that exists without a
  // valid word is reported.
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  std::ifstream in(file);
  std::string word;
  in >> word;
  if (std::optional<ConsentAnswer> answer = ParseConsentAnswer(word)) return answer;
  LogError("the ad consent file " + file.string() + " is damaged; the consent form will ask again");
  return std::nullopt;
}

bool WriteConsentAnswer(const std::filesystem::path& file, ConsentAnswer answer) {
  std::error_code ec;
  // The error is not checked here, because a missing directory shows up when the temporary file
  // cannot be written.
  std::filesystem::create_directories(file.parent_path(), ec);
  // The answer goes to a second file that then replaces the real one, so a write that breaks off
  // leaves the previous answer in place.
  const std::filesystem::path temp = file.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << NameOf(answer) << "\n";
    // Flushing first brings a write error out before the test below; left to the destructor it
    // would go unnoticed.
    out.flush();
    if (!out) {
      LogError("cannot keep the ad consent answer in " + temp.string());
      return false;
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    LogError("cannot keep the ad consent answer in " + file.string() + ": " + ec.message());
    return false;
  }
  return true;
}

// ---- Consent information ----------------------------------------------------------------------------------------

ConsentInformation::ConsentInformation(AdServices& services, std::string deviceId, std::filesystem::path answerFile)
    : services_(services),
      deviceId_(std::move(deviceId)),
      answerFile_(std::move(answerFile)),
      answer_(ReadConsentAnswer(answerFile_)) {}

// The caller holds mutex_, and config() takes the services' mutex inside it, so a Configure change
// must not call into this class. With the region set to NotEEA, a listed test device with debug
// geography EEA gets Required, and an unlisted one NotRequired.
ConsentStatus ConsentInformation::Decide() const {
  if (!parameters_) return ConsentStatus::Unknown;
  if (answer_) return ConsentStatus::Obtained;
  const ConsentDebugSettings& debug = parameters_->consentDebugSettings;
  const bool testDevice = std::find(debug.testDeviceHashedIds.begin(), debug.testDeviceHashedIds.end(), deviceId_) !=
                          debug.testDeviceHashedIds.end();
  const DebugGeography region = testDevice && debug.debugGeography != DebugGeography::Disabled
                                    ? debug.debugGeography
                                    : services_.config().deviceRegion;
  return region == DebugGeography::EEA ? ConsentStatus::Required : ConsentStatus::NotRequired;
}

void ConsentInformation::Update(const ConsentRequestParameters& parameters,
                                std::function<void(std::optional<FormError>)> onUpdated) {
  // The latency is read now but the failure setting when the job runs, so a change made in between
  // still counts. A failed update leaves the earlier status and form flag as they were.
  services_.worker().Schedule(services_.config().primary.latency, [this, parameters, onUpdated = std::move(onUpdated)] {
    const AdConfig config = services_.config();
    if (config.consentFailure == ConsentFailure::Update) {
      onUpdated(ErrorFor(ConsentFailure::Update));
      return;
    }
    {
      std::lock_guard lock(mutex_);
      // Has to come before Decide(), which answers Unknown without parameters.
      parameters_ = parameters;
      status_ = Decide();
      formAvailable_ = config.consentFormAvailable && !parameters.tagForUnderAgeOfConsent;
    }
    onUpdated(std::nullopt);
  });
}

bool ConsentInformation::IsConsentFormAvailable() const {
  std::lock_guard lock(mutex_);
  return formAvailable_;
}

ConsentStatus ConsentInformation::GetConsentStatus() const {
  // A pinned status replaces only what is reported; the decided status and the form's availability
  // carry on underneath.
  if (std::optional<ConsentStatus> pinned = services_.config().consentStatus) return *pinned;
  std::lock_guard lock(mutex_);
  return status_;
}

std::optional<ConsentAnswer> ConsentInformation::storedAnswer() const {
  std::lock_guard lock(mutex_);
  return answer_;
}

void ConsentInformation::LoadConsentForm(
    std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> onLoaded) {
  services_.worker().Schedule(services_.config().primary.latency, [this, onLoaded = std::move(onLoaded)] {
    bool available;
    {
      std::lock_guard lock(mutex_);
      available = formAvailable_;
    }
    if (services_.config().consentFailure == ConsentFailure::Load) {
      onLoaded(nullptr, ErrorFor(ConsentFailure::Load));
    } else if (!available) {
      onLoaded(nullptr, FormError{3, "No consent form is available: request a consent information update first."});
    } else {
      // The form has to be owned by a shared_ptr, because Show() calls shared_from_this().
      onLoaded(std::shared_ptr<ConsentForm>(new ConsentForm(*this)), std::nullopt);
    }
  });
}

void ConsentInformation::Answered(ConsentAnswer answer, std::function<void(std::optional<FormError>)> onDismissed) {
  // The SDK writes its file and reports the dismissal from its own thread.
  services_.worker().Schedule(0.0, [this, answer, onDismissed = std::move(onDismissed)] {
    // A failed write is only logged: the answer still holds for this session and the dismissal
    // reports no error.
    WriteConsentAnswer(answerFile_, answer);
    {
      std::lock_guard lock(mutex_);
      answer_ = answer;
      // Declining gives Obtained as well, since the status says that the player answered;
      // storedAnswer() tells which way.
      status_ = Decide();
    }
    onDismissed(std::nullopt);
  });
}

// ---- The form -------------------------------------------------------------------------------------------------------

void ConsentForm::Show(std::function<void(std::optional<FormError>)> onDismissed) {
  AdServices& services = owner_.services_;
  std::optional<FormError> error;
  AdOverlay* overlay = services.overlay();
  if (services.config().consentFailure == ConsentFailure::Show) error = ErrorFor(ConsentFailure::Show);
  else if (!overlay) error = FormError{1, "There is no screen to show the consent form on."};
  else if (overlay->busy()) error = FormError{3, "Another form or ad is on screen."};
  if (error) {
    // Errors go through the worker too, so the callback never runs inside Show().
    services.worker().Schedule(0.0, [onDismissed = std::move(onDismissed), e = *error] { onDismissed(e); });
    return;
  }
  // The overlay's callback holds the form, so it lives until the answer even if the game lets go
  // of it.
  std::shared_ptr<ConsentForm> self = shared_from_this();
  overlay->PresentConsentForm([self, onDismissed = std::move(onDismissed)](ConsentAnswer answer) {
    self->owner_.Answered(answer, onDismissed);
  });
}

}  // namespace ds::ads
