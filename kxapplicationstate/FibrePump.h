#pragma once
// Lets the fibres of the GUI thread advance between event-loop iterations:
// while one is active, a zero-interval timer yields the main fibre.
namespace Zdk::FibrePump {

void fibreStarted();
void fibreEnded();
int activeFibres();

} // namespace Zdk::FibrePump
