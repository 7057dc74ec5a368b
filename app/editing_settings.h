#pragma once

// How the picture looks while the composition is edited, kept between runs
// beside the recent files. Off until the user turns it on.
class EditingSettings {
public:
    // The outlines over the composition as Test Render draws it, instead of
    // over the background snapshot.
    bool gradientsShown() const;
    void setGradientsShown(bool shown);
};
