#pragma once

#include <QString>

// The one style sheet of the smart betting page, keyed by object names; it
// also styles the scheme list and editor of the strategy tab.
QString smart_betting_stylesheet();
