/*
 * Turns the trace lines of a playthrough's commands into counts in a row that the caller owns. A
 * stored score becomes a coin gain or loss, an ad line updates the ad counts, and analytics lines
 * are counted as they come. The last balance, a rewarded ad on screen and a death not yet paid
 * carry over from one command to the next, so commands must arrive in play order.
 */
#include "app/sim_tally.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

namespace gb {

// "Score = 600" gives 600, while "Score = 600x", an empty rest or a number too big for 64 bits
// gives nullopt.
std::optional<std::int64_t> number_after(std::string_view text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return std::nullopt;
  text.remove_prefix(prefix.size());
  std::int64_t v = 0;
  const auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (error != std::errc{} || at != text.data() + text.size()) return std::nullopt;
  return v;
}

namespace {

// The kind of an ad in an "ad shown ..." or "ad hidden ..." line, after that word.
std::string_view ad_kind(std::string_view rest) {
  const std::string_view kind = rest.substr(0, rest.find(' '));
  if (kind != "second") return kind;
  return rest.find("Rewarded") != std::string_view::npos ? "second-rewarded"
                                                         : "second-interstitial";
}

std::optional<SimCount> ad_count(std::string_view kind) {
  if (kind == "banner") return SimCount::AdsBanner;
  if (kind == "interstitial") return SimCount::AdsInterstitial;
  if (kind == "rewarded") return SimCount::AdsRewarded;
  if (kind == "rewarded-interstitial") return SimCount::AdsRewardedInterstitial;
  if (kind == "app-open") return SimCount::AdsAppOpen;
  if (kind == "second-interstitial") return SimCount::AdsSecondInterstitial;
  if (kind == "second-rewarded") return SimCount::AdsSecondRewarded;
  return std::nullopt;
}

bool pays_a_reward(std::string_view kind) {
  return kind == "rewarded" || kind == "rewarded-interstitial" || kind == "second-rewarded";
}

}  // namespace

void SimTally::command(std::span<const TraceLine> lines, int kills, bool new_process,
                       double played_seconds) {
  kills_left_ = std::max(0, kills);
  // A flag left by an ad of the old process would book later coins as rewards.
  if (new_process) reward_on_screen_ = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const TraceLine& line = lines[i];
    const std::string_view text = line.text;
    switch (line.kind) {
      case TraceKind::StoredWrite:
        if (const auto v = number_after(text, "Score = ")) coins(*v, lines, i, played_seconds);
        break;
      case TraceKind::Ad:
        ad_line(text);
        break;
      case TraceKind::Analytics:
        ++row_[SimCount::AnalyticsEvents];
        break;
      case TraceKind::SceneLoad:
        // Drops a death still waiting for its pay, so that a later gain is not booked as a
        // failure.
        if (text == "MainScene") death_pending_ = false;
        break;
      default:
        break;
    }
  }
}

void SimTally::coins(std::int64_t balance, std::span<const TraceLine> lines, std::size_t at,
                     double played_seconds) {
  // The line holds the new balance, not the amount: after 500, a stored 600 is a gain of 100 and a
  // stored 200 a spend of 300.
  const std::int64_t delta = balance - balance_;
  balance_ = balance;
  if (delta < 0) {
    row_[SimCount::CoinsSpent] += -delta;
    if (!row_.first_purchase_seconds)
      row_.first_purchase_seconds = static_cast<std::int64_t>(played_seconds);
    return;
  }
  earned_ += delta;
  // The completion pays and then stores the mission as won, in the same frame.
  const bool completion = at + 1 < lines.size() && lines[at + 1].frame == lines[at].frame &&
                          lines[at + 1].kind == TraceKind::StoredWrite &&
                          lines[at + 1].text.starts_with("Level");
  // The order of these tests decides the source. With a death pending and one kill left, a gain of
  // 100 goes to kills and uses up that kill; the next gain of 300 finds none left, goes to fails
  // and clears the death.
  if (reward_on_screen_) {
    row_[SimCount::CoinsRewards] += delta;
  } else if (completion) {
    row_[SimCount::CoinsWins] += delta;
  } else if (kills_left_ > 0 || !death_pending_) {
    // Enemies still fall after the hero did: the failure pays only once they are counted.
    kills_left_ = std::max(0, kills_left_ - 1);
    row_[SimCount::CoinsKills] += delta;
  } else {
    row_[SimCount::CoinsFails] += delta;
    death_pending_ = false;
  }
}

void SimTally::ad_line(std::string_view text) {
  if (text.starts_with("shown ")) {
    const std::string_view kind = ad_kind(text.substr(6));
    if (const auto count = ad_count(kind)) {
      ++row_[*count];
      ++row_[kind.starts_with("second") ? SimCount::AdsSecond : SimCount::AdsPrimary];
    }
    if (pays_a_reward(kind)) reward_on_screen_ = true;
  } else if (text.starts_with("hidden ")) {
    // A hide counts as a view only after a show, and clearing the flag keeps a repeated hide from
    // counting twice.
    if (pays_a_reward(ad_kind(text.substr(7))) && reward_on_screen_) {
      reward_on_screen_ = false;
      ++row_[SimCount::RewardedViews];
    }
  }
}

}  // namespace gb
