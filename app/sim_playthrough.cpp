/*
 * Plays one simulated player through a game session and collects the numbers for that player's
 * row. Driver works by issuing script command lines, looking at the screen between them and
 * choosing the next by the profile's weights and rates. play sets up the world, then alternates
 * sessions and gaps until the budget of game time is used up, and finish completes the row.
 * Everything goes through issue, which also feeds the tally, notices missions and deaths and
 * samples the minutes. All the player's chances come from one seeded generator, so adding,
 * dropping or reordering a draw changes every later choice.
 */
#include "app/sim_playthrough.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ostream>
#include <random>

#include "app/commands.h"
#include "app/explorer.h"
#include "app/script.h"
#include "app/sim_tally.h"
#include "app/stored_keys.h"
#include "app/world.h"
#include "core/keys.h"
#include "core/shared_values.h"
#include "platform/headless/memory_store.h"
#include "platform/kits/enemy_character.h"
#include "platform/kits/hero_controller.h"
#include "platform/ui.h"

namespace gb {

namespace {

constexpr std::string_view kMadClick = "LevelManager.MadClick";

// Scatters the bits so that neighbouring inputs, such as players 7 and 8, end far apart. Each step
// can be undone in 64-bit wrapping arithmetic, so different inputs never give the same output.
// Changing a constant changes every player's seed.
std::uint64_t mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// At least 1 ms, so a wait always asks for some time: 1.234 s gives "1234ms" and 0.0002 s gives
// "1ms".
std::string milliseconds(double seconds) {
  return std::to_string(std::max<long long>(1, std::llround(seconds * 1000))) + "ms";
}

// The button is set only for Tap. It belongs to the game's scene, so use the choice before issuing
// another command, which may load a different scene.
struct Choice {
  enum class Kind { Wait, Fight, Tap } kind = Kind::Wait;
  const Button* button = nullptr;
};

// One player's whole run. The setup is held by reference and must outlive the driver, and play
// hands out_ away at its end, so a driver plays once.
class Driver {
 public:
  explicit Driver(const SimPlaythroughSetup& setup)
      : setup_(setup),
        profile_(*setup.profile),
        content_(setup.cell->content),
        sink_(nullptr),
        session_(store_, content_, sink_, {.seed = 0, .kept_lines = 1 << 16}),
        random_(setup.seed) {}

  SimPlaythrough play() {
    prepare();
    const double budget = setup_.minutes * 60;
    for (int n = 0; session_.game_seconds() < budget; ++n) {
      if (n > 0) between_sessions();
      ++out_.row[SimCount::Sessions];
      // The session's drawn length is cut at the budget: with 10 minutes in all, a 5-minute
      // session starting at 550 s ends at 600 s, not 850 s. The limit is looked at between steps
      // only, so the last step may run past it.
      const double end =
          std::min(budget, session_.game_seconds() + 60 * uniform(profile_.session_minutes.low,
                                                                  profile_.session_minutes.high));
      session_over_ = false;
      think();  // the player looks at the screen before the first tap
      while (session_.game_seconds() < end && !session_over_ && !session_.has_quit()) step();
    }
    finish(budget);
    return std::move(out_);
  }

 private:
  // --- Chance ---
  // From 0 up to 1. The engine's numbers are the same everywhere, the standard distributions
  // need not be: a player must play the same on every machine of a cluster.
  double unit() { return static_cast<double>(random_()) / 4294967296.0; }
  double uniform(double low, double high) { return low + (high - low) * unit(); }
  // A rate of 0 never happens and a rate of 1 always does, since unit stays below 1. One number is
  // drawn either way.
  bool chance(double rate) { return uniform(0, 1) < rate; }

  // --- Commands ---
  void issue(const std::string& line) {
    std::optional<Command> command;
    try {
      command = parse_line(line);
    } catch (const SyntaxError& e) {
      throw SimError("'" + line + "': " + e.what());
    }
    if (!command) throw SimError("'" + line + "' is no command");
    // The position, kill count and frame count are taken before the command runs, so that what
    // follows can be put down to this command alone.
    const std::uint64_t from = session_.lines().end_position();
    const GameProcess* process_before = session_.started() ? &session_.process() : nullptr;
    const int kills_before = process_before != nullptr ? kills_so_far() : 0;
    const std::uint64_t frames_before = session_.frames_run();
    const Outcome outcome = execute(session_, *command);
    // A relaunch brings a new process whose kill count starts over, so the old count must not be
    // subtracted. From 500 to 700 in one process is 2 kills; 300 in a new process is 3.
    const bool same_process = session_.started() && &session_.process() == process_before;
    const int kills =
        session_.started() ? (kills_so_far() - (same_process ? kills_before : 0)) / 100 : 0;
    // A tap that ran its frame but pressed nothing was refused, whether or not this build
    // fails such a tap: it changed nothing, as a frame does.
    const bool refused = outcome.refused || (!outcome.ok && command->name() == "tap" &&
                                             session_.frames_run() == frames_before + 1);
    if (!outcome.ok && !refused) throw SimError(line + ": got " + outcome.got);
    // A refused tap is kept as the one frame it ran, so a replay passes the same time without
    // repeating a tap that may fail there.
    if (setup_.keep_commands) out_.commands.push_back(refused ? "frames 1" : line);
    step_lines_.assign(session_.lines().since(from).begin(), session_.lines().since(from).end());
    // The order matters. The tally comes before sample_minutes, which reads the coins earned, and
    // mission_started comes before notice_death, because it clears death_seen_ and would otherwise
    // wipe out a death just noticed.
    tally_.command(step_lines_, kills, !same_process, session_.game_seconds());
    for (const TraceLine& l : step_lines_)
      if (l.kind == TraceKind::SceneLoad && l.text == "MainScene") mission_started();
    notice_death();
    sample_minutes();
  }

  void tap(const Button& b) {
    // The whole line is built before anything runs; the button is not touched afterwards, as the
    // tap may have removed it.
    std::string line = "tap " + b.binding();
    if (!b.argument().empty()) line += " " + script_word(b.argument());
    issue(line);
    think();
  }

  void think() {
    issue("wait " + milliseconds(uniform(profile_.think_seconds.low, profile_.think_seconds.high)));
  }

  // --- The world before and between sessions ---
  void prepare() {
    for (const auto& [key, on] : setup_.cell->remote)
      issue("remote " + key + (on ? " true" : " false"));
    if (profile_.consent != "not-required") issue("consent " + profile_.consent);
    for (const auto& [unit, answers] : profile_.networks)
      if (answers.latency != SimNetworkUnit{}.latency)
        issue("ads " + unit + " latency " + milliseconds(answers.latency));
    // The first session's draw; later ones come from between_sessions, which play skips the first
    // time round.
    roll_fills();
  }

  // Whether each unit fills is drawn again for every session.
  void roll_fills() {
    for (const std::string& unit : all_sim_units()) {
      const auto answers = profile_.networks.find(unit);
      double fill = answers != profile_.networks.end() ? answers->second.fill : 1;
      // A grid's rate for the unit, else for its kind.
      const std::string kind = unit.substr(0, unit.find(' '));
      // The grid's rate for the exact unit wins, then the grid's rate for its kind, then the
      // profile's, then 1. The kind is the part of the unit's name before the first space.
      if (auto it = setup_.cell->fills.find(unit); it != setup_.cell->fills.end()) {
        fill = it->second;
      } else if (auto k = setup_.cell->fills.find(kind); k != setup_.cell->fills.end()) {
        fill = k->second;
      }
      // Drawn for every unit even when the rate is 0 or 1, so a changed rate does not shift the
      // draws of the units after it.
      const bool fills = chance(fill);
      // Every unit fills until told otherwise.
      auto [at, added] = filling_.try_emplace(unit, true);
      // Only a change is issued. At a rate of 0.25 a draw of 0.3 means no fill, and the command
      // goes out only if the unit was filling until now.
      if (fills != at->second) issue("ads " + unit + (fills ? " fill" : " nofill"));
      at->second = fills;
    }
  }

  void between_sessions() {
    roll_fills();
    const double away = 3600 * uniform(profile_.gap_hours.low, profile_.gap_hours.high);
    // A game that has quit cannot go to the background or return from it, so a relaunch is the
    // only way on. A gap of 8 hours becomes "clock +28800s".
    if (session_.has_quit()) {
      issue("clock +" + std::to_string(std::llround(away)) + "s");
      issue("relaunch");
      return;
    }
    issue("background");
    issue("clock +" + std::to_string(std::llround(away)) + "s");
    issue(chance(profile_.relaunch_rate) ? "relaunch" : "foreground");
  }

  // --- What the player sees ---
  bool shown(std::string_view name) {
    const Object* o = session_.engine().find_path(name);
    return o != nullptr && o->active_in_hierarchy();
  }

  bool ad_on_screen() {
    GameProcess& p = session_.process();
    return p.ad_sdk().on_screen().has_value() || p.second_ad_sdk().on_screen() != nullptr;
  }

  std::vector<EnemyCharacter*> living_enemies() {
    std::vector<EnemyCharacter*> living;
    for (EnemyCharacter* e : session_.engine().find_components<EnemyCharacter>())
      if (e->object().active_in_hierarchy() && e->current_health > 0) living.push_back(e);
    return living;
  }

  const Button* tappable(std::string_view binding) {
    for (const Button* b : tappable_controls(session_))
      if (b->binding() == binding) return b;
    return nullptr;
  }

  // A locked mission's icon shows its lock: a finger would not pick it.
  bool mission_open(const Button& b) {
    const std::optional<std::int64_t> mission = number_after(b.argument(), "");
    // The argument counts missions from 1 and the icons count from 0: mission 3 looks at
    // MadIcons[2]. An argument without a number counts as locked.
    return mission && !shown("MadIcons[" + std::to_string(*mission - 1) + "]/lock");
  }

  // In a mission with its controls up, on foot or on the motorbike.
  bool playing() {
    return !death_seen_ && session_.engine().active_scene() == "MainScene" &&
           (shown("mobile_control") || shown("bike_canvas"));
  }

  HeroController* living_hero() {
    HeroController* hero = active_hero(session_.engine());
    return hero != nullptr && !hero->is_dead() ? hero : nullptr;
  }

  // --- Steps ---
  void step() {
    // An ad comes before everything else on the screen. Every path through a step issues a command
    // or ends the session, so the loop in play cannot spin in place.
    if (ad_on_screen()) return issue("wait 1");
    if (answer_a_question()) return;
    const Choice choice = choose();
    if (choice.kind == Choice::Kind::Fight) return fight();
    if (choice.kind == Choice::Kind::Tap) return tap(pick_mission(*choice.button));
    issue("wait " + milliseconds(uniform(0.5, 1.5)));
  }

  // The screens that ask the player something, answered at the profile's rates.
  bool answer_a_question() {
    if (shown("Buy_canvas")) {
      const Button* watch = tappable("inapppurchase.WatchVideo");
      const Button* hide = tappable("inapppurchase.HideBuy");
      // The rate is drawn only when the video can be tapped. With neither button tappable the
      // method returns false and the step goes on to an ordinary choice.
      const Button* b = watch != nullptr && chance(profile_.reward_video_rate) ? watch : hide;
      if (b == nullptr) return false;
      tap(*b);
      return true;
    }
    const bool failed = shown("canvas_failed"), completed = shown("canvas_MC");
    // Asked once per mission end, not at every step while the screen stays up. A quit rate of 0.2
    // asked five times would come to about 0.67. mission_started arms it again.
    if ((failed || completed) && !mission_end_seen_) {
      mission_end_seen_ = true;
      if (failed && chance(profile_.retry_rate)) {
        if (const Button* restart = tappable("vGameController.Restart")) {
          tap(*restart);
          return true;
        }
      }
      // Reached only when the player did not restart: after a failure, a retry rate of 0.6 and a
      // quit rate of 0.5 end the session in 0.4 * 0.5 = 0.2 of cases, if Restart can be tapped.
      if (chance(profile_.quit_rate)) {
        session_over_ = true;
        return true;
      }
    }
    return false;
  }

  Choice choose() {
    const std::string& scene = session_.engine().active_scene();
    const SimScreen& screen = profile_.screen(scene);
    std::vector<std::pair<double, Choice>> options;
    // Waiting is always listed, even at weight 0, so the list is never empty and back() below is
    // valid.
    options.push_back({screen.wait, {Choice::Kind::Wait, nullptr}});
    if (screen.fight > 0 && playing()) options.push_back({screen.fight, {Choice::Kind::Fight}});
    for (const Button* b : tappable_controls(session_)) {
      if (b->binding() == kMadClick && !mission_open(*b)) continue;
      const auto it = screen.taps.find(b->binding());
      // Each button brings its own weight, so ten buttons the profile does not list weigh ten
      // times other_taps together.
      const double weight = it != screen.taps.end() ? it->second : screen.other_taps;
      if (weight > 0) options.push_back({weight, {Choice::Kind::Tap, b}});
    }
    double total = 0;
    for (const auto& o : options) total += o.first;
    if (total <= 0) return {};
    // Walks the weights until the pick falls inside one. With wait 2, fight 3 and a tap 5, a pick
    // of 6 leaves 4 after the wait and 1 after the fight, which is below 5: the tap.
    double pick = uniform(0, total);
    for (const auto& o : options) {
      if (pick < o.first) return o.second;
      pick -= o.first;
    }
    // Rounding in the subtractions can carry the pick past the last weight; the last option then
    // takes it.
    return options.back().second;
  }

  // A tap on the mission list goes to the newest open mission at the profile's rate, else to
  // any open one.
  const Button& pick_mission(const Button& chosen) {
    if (chosen.binding() != kMadClick) return chosen;
    std::vector<const Button*> open;
    for (const Button* b : tappable_controls(session_))
      if (b->binding() == kMadClick && mission_open(*b)) open.push_back(b);
    if (open.empty()) return chosen;
    // Sorted by number, not by text or screen order, so that mission 10 comes after mission 9 and
    // the last entry is the newest.
    std::sort(open.begin(), open.end(), [](const Button* a, const Button* b) {
      return number_after(a->argument(), "").value_or(0) <
             number_after(b->argument(), "").value_or(0);
    });
    if (chance(profile_.newest_mission_rate)) return *open.back();
    return *open[random_() % open.size()];
  }

  // The fight as far as the game is concerned: the hero walks into what the level holds, kills
  // an enemy every so often by the profile's skill, and takes damage for it.
  void fight() {
    const std::vector<EnemyCharacter*> living = living_enemies();
    // Only the hero on foot walks into things.
    if (!triggers_.empty() && living_hero() != nullptr && (living.empty() || chance(0.35)) &&
        touch_a_trigger())
      return;
    if (living.empty()) return issue("wait 1");
    issue("wait " + milliseconds(profile_.seconds_per_kill * uniform(0.5, 1.5)));
    // The game ran on during the wait: the hero may have died or the mission ended, so the state
    // is read again before the kill, and once more before the damage.
    if (!playing() || living_enemies().empty()) return;
    issue("kill 1");
    // Mostly small hits, now and then a heavy one: a weak player dies of those.
    const long long damage = std::llround(-profile_.damage_per_kill * std::log1p(-unit()));
    if (damage <= 0 || !playing() || living_hero() == nullptr) return;
    issue("damage hero " + std::to_string(damage));
  }

  // The hero's death shows on the frame after its health ran out.
  void notice_death() {
    // death_seen_ keeps a dead hero from being counted again after each later command, until the
    // next mission starts.
    if (!session_.started() || session_.has_quit() || death_seen_) return;
    if (HeroController* hero = active_hero(session_.engine()); hero != nullptr && hero->is_dead()) {
      ++out_.row[SimCount::Deaths];
      tally_.hero_died();
      death_seen_ = true;
    }
  }

  bool touch_a_trigger() {
    for (auto it = triggers_.begin(); it != triggers_.end(); ++it) {
      if (!shown(it->second)) continue;
      const std::string line = it->first + " " + it->second;
      // Erased before the command is issued, because issue can reach mission_started, which clears
      // triggers_ and would leave the iterator dangling. The line was copied out first for the
      // same reason.
      triggers_.erase(it);
      issue(line);
      return true;
    }
    return false;
  }

  void mission_started() {
    // The stored level counts from 1, while the level objects and the content's list count from 0.
    // Every load of the mission scene comes here, so a restart sets the triggers and flags up
    // afresh.
    const int mission = session_.store().get_int(keys::kCurrentLevel, 0);
    out_.row[SimCount::MissionsReached] =
        std::max<std::int64_t>(out_.row[SimCount::MissionsReached], mission);
    triggers_.clear();
    mission_end_seen_ = false;
    death_seen_ = false;
    // A number outside the content's list still counts as reached but gets no triggers.
    if (mission < 1 || mission > static_cast<int>(content_.missions.missions.size())) return;
    const MissionContent& m = content_.missions.missions[static_cast<std::size_t>(mission - 1)];
    const std::string level = "level[" + std::to_string(mission - 1) + "]/";
    // Releasers are numbered within their kind, not across the list: kinds A, B, A become A[0],
    // B[0], A[1].
    std::size_t counts[3] = {};
    for (const ReleaserContent& r : m.releasers)
      triggers_.emplace_back("enter", level + std::string(releaser_kind_name(r.kind)) + "[" +
                                          std::to_string(counts[static_cast<int>(r.kind)]++) + "]");
    for (const PickupContent& p : m.pickups)
      if (p.kind == PickupKind::Key) triggers_.emplace_back("enter", level + "key");
    for (std::size_t i = 0; i < m.cages.size(); ++i)
      triggers_.emplace_back("collide", level + "cage[" + std::to_string(i) + "]");
  }

  // --- What happened ---
  // The game's own count of kills in this process: 100 a kill.
  int kills_so_far() { return session_.engine().statics<SharedValues>().enemy_kill; }

  void sample_minutes() {
    // Entry k holds the coins at the first look at or after minute k + 1. A long command can fill
    // several at once: at 185 s with one entry present, minutes 2 and 3 both get the current sum.
    while (out_.row.coins_by_minute.size() < static_cast<std::size_t>(setup_.minutes) &&
           session_.game_seconds() >= 60.0 * (out_.row.coins_by_minute.size() + 1))
      out_.row.coins_by_minute.push_back(tally_.earned());
  }

  void finish(double budget) {
    SimRow& r = out_.row;
    while (r.coins_by_minute.size() < static_cast<std::size_t>(budget / 60))
      r.coins_by_minute.push_back(tally_.earned());
    // Wins and robots are read from the store at the end, not counted along the way, so a mission
    // won twice counts once. Robots are listed by their place in the content, from 1.
    for (int m = 1; m <= keys::kMissionCount; ++m)
      if (store_.find(keys::level(m)) == 1) ++r[SimCount::MissionsWon];
    for (std::size_t i = 0; i < content_.robots.robots.size(); ++i)
      if (store_.find(keys::item(content_.robots.robots[i].name)) == 1) {
        ++r[SimCount::RobotsOwned];
        r.robots.push_back(static_cast<std::int64_t>(i) + 1);
      }
    r.seed = setup_.seed;
    if (!setup_.keep_commands) return;
    // These checks go with the kept commands: a replay that ends in another scene or with other
    // stored progress fails on them. Keys that were never stored get no check.
    if (session_.started()) {
      out_.end_checks.push_back("expect scene " + script_word(session_.engine().active_scene()));
      if (session_.has_quit()) out_.end_checks.push_back("expect quit");
    }
    for (const std::string& key : progress_keys(content_))
      if (std::optional<std::int32_t> v = store_.find(key))
        out_.end_checks.push_back("expect stored " + script_word(key) + " " + std::to_string(*v));
  }

  const SimPlaythroughSetup& setup_;
  const SimProfile& profile_;
  const GameContent& content_;
  // Members are built in this order: the store, content and sink come before the session made from
  // them, and out_ before the tally that refers to its row. The sink has no buffer, so text
  // written to it is dropped.
  MemoryStore store_;
  std::ostream sink_;
  Session session_;
  std::mt19937 random_;
  SimPlaythrough out_;
  SimTally tally_{out_.row};
  std::map<std::string, bool> filling_;
  std::vector<std::pair<std::string, std::string>> triggers_;  // command, object
  std::vector<TraceLine> step_lines_;
  bool death_seen_ = false;
  bool mission_end_seen_ = false;
  bool session_over_ = false;
};

}  // namespace

std::uint32_t player_seed(std::uint32_t run_seed, int cell, int player) {
  // Mixed in stages so that cell and player are not interchangeable: cell 1, player 2 differs from
  // cell 2, player 1. Only these three numbers count, so a player gets the same seed in whichever
  // shard or process it runs.
  const std::uint64_t h = mix(mix(mix(run_seed) + static_cast<std::uint32_t>(cell)) +
                              static_cast<std::uint32_t>(player));
  return static_cast<std::uint32_t>(h >> 32);
}

SimPlaythrough run_playthrough(const SimPlaythroughSetup& setup) {
  return Driver(setup).play();
}

}  // namespace gb
