#pragma once
// The economy's calls into pieces other parts of the game own: analytics and purchases through the
// Java bridge and the profile's purchase coordinator, the header bar, the common dialogs and the
// no-stamina dialog. Each is one small function so it can be pointed at the real piece in one place.
#include <functional>
#include <string>

namespace eng {
class Node;
}

namespace shoplinks {

// Analytics event of a kind with the device identifier and three values.
void sendSpendReport(int kind, const std::string& event, const std::string& a, const std::string& b,
                     const std::string& c);
// Asks for a real-money charge of a product (packs 1..10, sale packs 11, 12, 13, 16) for the
// listener, which alone hears "BuySuccess" / "BuyFailed". The coordinator credits the product once
// (creditProduct); screens only refresh. False when refused (another charge is pending).
bool requestCharge(int productCode, const void* listener);
bool isChargePending();
// Rewrites the header bar's coin and diamond labels from the profile.
void refreshHeaderMoney();
// Common dialogs on `parent` (z 10): one button, and confirm / cancel.
void showOneButtonDialog(eng::Node* parent, const std::string& text);
void showTwoButtonDialog(eng::Node* parent, const std::string& text, std::function<void()> onConfirm);
// The waiting veil over `parent` (z 10) until the server answers.
void showWaiting(eng::Node* parent);
// The no-stamina dialog over the running scene (z 1, tag 24), with its enter layer.
void openNoStaminaDialog(int enterLayer);

}  // namespace shoplinks
