#pragma once

#include "framework/dsp/YEnvelope.h"
#include "framework/dsp/YEnvelopeComputer.h"

class YSynchronizer;

// Delay, attack, hold, decay, sustain and release settings (or a drawn
// attack and release) turned into an envelope curve and its computer.
// Times are in units of timeScale, shapes are curvatures -1 ... 1, Sustain
// is a level 0 ... 1 and Smoothing a corner-smoothing fraction.
//
// Update holds the owner's lock when one is set; evaluation of computer
// does not lock, so owners serialise changes with its readers.
class YADSR
{
public:
    // Rebuilds curve and computer from the settings.
    void Update();

    double Delay = 0;
    double Attack = 0;
    double Hold = 0;
    double Decay = 0;
    double Release = 0;
    double Sustain = 1;
    double Smoothing = 0;
    double AttackShape = 0;
    double DecayShape = 0;
    double ReleaseShape = 0;
    double timeScale = 1;

    // Derived by Update.
    double tDelayEnd = 0;
    double tAttackEnd = 0;
    double tHoldEnd = 0;
    double tDecayEnd = 0;
    double tReleaseStart = 0;
    double tReleaseEnd = 0;

    YEnvelope curve;
    YEnvelopeComputer computer;
    bool CustomShape = false;
    YEnvelope EnvelopeAttack;   // x 0 ... 1, stretched over the attack time
    YEnvelope EnvelopeRelease;  // x 0 ... 1, stretched over the release time
    YSynchronizer* lock = nullptr;

private:
    void BuildStandardCurve();
    void BuildCustomCurve();
};
