// The consistency rules of the print settings: checked once at start-up (with a message
// box for margins that do not fit), and the printer-model part again by the options menu.
#pragma once

// The start-up consistency rules for the printing fields, in their order.
void ValidateSettings();

// The part of those rules that follows the printer model: a resolution the model cannot
// print at becomes its usual one, and a black-and-white model gets a black-and-white
// print style. The options menu applies them again whenever it shows a page.
void ApplyPrinterModelRules();
