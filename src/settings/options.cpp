/*
 * Holds the live option records and points the model's rules at Options, so a change to that
 * record reaches the model without a copying step.
 */
#include "settings/options.h"

namespace {
constexpr TOptions MakeDefaultOptions() {
  TOptions o{};
  // Assigns the inherited part only; the fields TOptions adds are set below.
  static_cast<ListingRules&>(o) = kDefaultListingRules;
  o.Graph = GraphMode::SizeBars;
  o.FontSize = 10;
  o.FixedScale = false;
  o.FixedScaleSize = 1024;
  o.FixedScaleRed = false;
  o.GraphPerRed = false;
  o.GraphPerRedPer = 50;
  o.GraphSizeRed = false;
  o.GraphSizeRedSize = 1024;
  o.OmitStart = false;
  o.ToolBar = true;
  return o;
}

constexpr TOptions kDefaultOptions = MakeDefaultOptions();
}  // namespace

TOptions Options = kDefaultOptions;
namespace {
// From before main on, the model follows these records.
[[maybe_unused]] const bool optionsAreTheRules = (RulesInForce = &Options, true);
}  // namespace
TSaveTextOptions SaveTextOptions;

// Overwrites the record in place, so RulesInForce stays valid.
void SetDefaultOptions() { Options = kDefaultOptions; }

const TOptions& DefaultOptions() { return kDefaultOptions; }
