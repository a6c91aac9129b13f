#pragma once
// Coin and diamond purchases of the catalogue and upgrade debits, each one checked debit with what
// it buys in the same flush, followed by its spend report.
#include <functional>
#include <string>

enum class BuyResult { Bought, Short, Unknown };

// One lot of goods id (its catalogue quantity) for its catalogue price; with drinkAtOnce a stamina
// bottle is drunk instead of going to the bag.
BuyResult buyGoodsLot(int id, bool drinkAtOnce = false);
// A debit for an upgrade or unlock: `apply` writes what was bought; the report names `code`.
// priceText is the price as the report shows it.
BuyResult payForUpgrade(bool diamonds, double price, const std::string& code, const std::string& priceText,
                        const std::function<void()>& apply);
