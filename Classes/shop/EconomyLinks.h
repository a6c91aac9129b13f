#pragma once
// The economy's calls into pieces other parts of the game own: the Java bridge's purchases and
// analytics, the header bar, the common dialogs and the no-stamina dialog. Each is one small
// function so it can be pointed at the real piece in one place.
#include <functional>
#include <string>

namespace eng {
class Node;
}

namespace links {

// Spend or use report: analytics kind and event, then the item code with price and count.
void sendSpendReport(int kind, const std::string& event, const std::string& price, const std::string& code,
                     const std::string& count);
// Asks the platform to charge a product (packs 1..10, sale packs 11, 12, 13, 16). The product is
// credited once, by creditProduct, when the charge is approved; then "BuySuccess" is posted, or
// "BuyFailed" when it is declined. False when another charge is still pending.
bool requestCharge(int productCode);
bool isChargePending();
// The platform's answer to the pending charge (the Java side's callback ends here).
void settlePendingCharge(bool approved);
// Rewrites the header bar's coin and diamond labels from the profile.
void refreshHeaderMoney();
// Common dialogs on `parent` (z 10): one button, and confirm / cancel.
void showOneButtonDialog(eng::Node* parent, const std::string& text);
void showTwoButtonDialog(eng::Node* parent, const std::string& text, std::function<void()> onConfirm);
// The no-stamina dialog over the running scene (z 1, tag 24), with its enter layer.
void openNoStaminaDialog(int enterLayer);

}  // namespace links
