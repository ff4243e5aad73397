// Small pieces the colour viewer's files share: screen rectangles kept while a prompt or a
// map covers them, the message box of the viewer, and the bank reset before drawing.
#pragma once

#include <cstddef>

// A screen rectangle saved through the graphics library, given back by Restore and freed
// with the object. ok() is false when no memory could be had for it.
class SavedScreenRect {
public:
    SavedScreenRect(int left, int top, int right, int bottom);
    ~SavedScreenRect();
    SavedScreenRect(const SavedScreenRect&) = delete;
    SavedScreenRect& operator=(const SavedScreenRect&) = delete;
    bool ok() const { return buffer_ != nullptr; }
    void Restore() const;

private:
    int left_, top_;
    void* buffer_ = nullptr;
};

// Both windows to bank 0 whatever the graphics library left them on.
void BothWindowsToBankZero();

// The box of the viewer's prompts and messages: (0, 0)-(right, bottom), filled in UI
// black with a frame in `frameColour`.
void ViewerBox(int right, int bottom, int frameColour);

// A one-answer prompt in the viewer's box (0, 0)-(right, 10): `prompt` at (2, 2), the answer
// read at (answerX, 2) into `answer`; the screen under the box is put back afterwards.
// False, after AllocationFailureLine, when that screen could not be kept.
constexpr int kPromptAnswerBytes = 81;
bool AskInViewerBox(int right, const char* prompt, int answerX, char (&answer)[kPromptAnswerBytes]);

struct ViewRequest;
// Draws the picture again from the store (and the mosaic size starts over).
void RedrawPicture(const ViewRequest& request);
