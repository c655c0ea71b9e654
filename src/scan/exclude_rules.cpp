/*
 * Defines the run's one shared rule set, which initially excludes nothing.
 */
#include "scan/exclude_rules.h"

ExcludeRules RunExclusions;
