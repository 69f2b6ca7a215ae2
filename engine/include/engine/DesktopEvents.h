#pragma once
// The desktop stand-in for the phone's input: window events become touches (the left mouse
// button is touch 0, in design points with the origin at the lower left), Escape and F1 the
// back and menu keys, SDL text input the input method's text and backspace.
namespace engine {

// Handles every waiting event; false once the window was asked to close.
bool pumpDesktopEvents();
// Starts or stops SDL text input as the input method opens and closes.
void connectDesktopKeyboard();

} // namespace engine
