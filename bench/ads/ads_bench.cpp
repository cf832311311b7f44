// Main-thread costs of the simulated ad networks: handing queued SDK callbacks over to the game, and a frame of the
// menu and the course while a load is under way.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include <unistd.h>

#include "app/game_setup.h"
#include "game/ads/ads_manager.h"
#include "game/state/progress.h"
#include "platform/ads/ad_services.h"
#include "platform/core/log.h"
#include "platform/host/session.h"

namespace ds {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// A headless game on a store of its own, past start-up with every placement loaded and no consent form.
struct Game {
  explicit Game(int scene)
      : dir(std::filesystem::temp_directory_path() / ("ds-ads-bench-" + std::to_string(getpid()))) {
    static const bool registered = [] {
      RegisterAllClasses();
      SetLogEcho(false);
      return true;
    }();
    (void)registered;
    std::filesystem::remove_all(dir);
    std::string error;
    session = CreateHeadlessGame(DS_CONTENT_DIR, dir / "prefs.sqlite3", error);
    if (!session) {
      LogError(error);
      return;
    }
    Console& console = session->console();
    console.Execute("ads consent status not-required");
    console.Execute("wait 1.5");
    if (scene == 2) {
      SharedMenuFields(session->world()).modeNo = 3;
      SharedMenuFields(session->world()).levelNo = 6;
    }
    std::string sceneError;
    if (scene > 0 && !session->world().LoadSceneNow(scene, sceneError)) LogError(sceneError);
    console.Execute("wait 1");
    TakeLogLines();
  }
  ~Game() {
    session.reset();
    std::filesystem::remove_all(dir);
  }
  World& world() { return session->world(); }
  ads::AdServices& services() { return *world().Service<ads::AdServices>(); }

  std::filesystem::path dir;
  std::unique_ptr<GameSession> session;
};

// 1,000 paid events of the rectangle banner, raised on the ads worker and queued for the main thread; the timed
// frame hands them over, each running the manager's handler (a handle check and one log line).
void BM_DrainThousandQueuedCallbacks(benchmark::State& state) {
  Game game(1);
  if (!game.session || !Ads() || !Ads()->rectangleBanner) {
    state.SkipWithError("no rectangle banner");
    return;
  }
  std::shared_ptr<ads::BannerView> banner = Ads()->rectangleBanner;
  for (auto _ : state) {
    state.PauseTiming();
    game.services().worker().Schedule(0.0, [banner] {
      for (int i = 0; i < 1000; ++i) banner->OnAdPaid.Raise(ads::AdValue{900, "USD"});
    });
    game.services().worker().Advance(game.world().time().unscaledTime);
    state.ResumeTiming();
    game.world().Frame(kFrame);
    state.PauseTiming();
    TakeLogLines();
    state.ResumeTiming();
  }
  state.counters["callbacks"] = 1000;
}
BENCHMARK(BM_DrainThousandQueuedCallbacks)->Unit(benchmark::kMicrosecond);

// A frame of the idle scene for comparison with the drain above.
void BM_FrameOfTheMenu(benchmark::State& state) {
  Game game(1);
  for (auto _ : state) game.world().Frame(kFrame);
  TakeLogLines();
}
BENCHMARK(BM_FrameOfTheMenu)->Unit(benchmark::kMicrosecond);

// A frame of the menu (1) or the course (2), with (1) or without (0) loads under way on both networks.
void BM_FrameWhileALoadIsPending(benchmark::State& state) {
  Game game(static_cast<int>(state.range(0)));
  if (!game.session || !Ads()) {
    state.SkipWithError("no game");
    return;
  }
  if (state.range(1)) {
    Console& console = game.session->console();
    console.Execute("ads latency 3600");
    console.Execute("call AdsManager.LoadInterstitialAd");
    console.Execute("call AdsManager.LoadRewardedAd");
    console.Execute("call AdsManager.LoadRectangleBannerAd");
  }
  for (auto _ : state) game.world().Frame(kFrame);
  state.counters["pending_jobs"] = static_cast<double>(game.services().worker().pendingJobs());
  TakeLogLines();
}
BENCHMARK(BM_FrameWhileALoadIsPending)
    ->ArgsProduct({{1, 2}, {0, 1}})
    ->ArgNames({"scene", "pending"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ds
