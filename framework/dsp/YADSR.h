#pragma once

#include "framework/core/YSynchronizer.h"
#include "framework/dsp/YEnvelope.h"
#include "framework/dsp/YEnvelopeComputer.h"

class YXmlItem;

// Delay, attack, hold, decay, sustain and release settings (or a drawn
// attack and release) turned into an envelope curve and its computer.
// Times are in units of timeScale, shapes are curvatures -1 ... 1, Sustain
// is a level 0 ... 1 and Smoothing a corner-smoothing fraction.
//
// Update and assignment hold the ADSR's lock; evaluation (Advance and the
// voice operations, which read computer and the derived times) does not
// lock, so an owner that evaluates on another thread hands its own lock in
// at construction and evaluates under it.
class YADSR
{
public:
    // Self-contained: the lock is the ADSR's own.
    YADSR();
    // Update holds ownerLock, the lock the owner evaluates under.
    explicit YADSR(YSynchronizer& ownerLock);
    // A copy is self-contained; assignment keeps this object's lock.
    YADSR(const YADSR& other);
    YADSR& operator=(const YADSR& other);

    // One playing note of the envelope: a position in time units and the
    // countdown of evaluations left in the sustain; idle is both at Idle.
    struct Voice
    {
        static constexpr double Idle = 1e50;
        double position = Idle;
        double release = Idle;
    };

    // Rebuilds curve and computer from the settings.
    void Update();
    // Times in samples of rate from now on; rebuilds the curve.
    void SetSampleRate(double rate);
    // Stores (store true) or loads the settings as attributes of item, the
    // drawn parts as its children "EnvelopeAttack" and "EnvelopeRelease"
    // when CustomShape is on. Missing attributes keep their fields; a load
    // ends with Update.
    void Serialize(bool store, YXmlItem& item);
    // The settings, the custom parts and the time scale; rebuilds the curve.
    // The lock stays this object's own.
    void Copy(const YADSR& other);
    YSynchronizer& Lock() const { return *lock; }

    // The curve value at the voice's position, then moves it by frames; the
    // sustain holds for the release countdown's evaluations.
    double Advance(Voice& voice, int32_t frames);
    // Starts a voice at offset, or re-enters the attack at the level it has.
    void TriggerVoice(Voice& voice, double offset);
    void ReleaseVoice(Voice& voice, double offset);
    // The attack of the curve last built is a straight line.
    bool IsAttackLinear() const { return linearAttack; }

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

private:
    // What rebuilding the standard curve takes, so that a setting changed on
    // the audio thread rebuilds it without allocating.
    void ReserveStandardCurve();
    void BuildStandardCurve();
    void BuildCustomCurve();
    void CopySettings(const YADSR& other);
    void CopyAll(const YADSR& other);

    bool linearAttack = true;  // derived by Update
    YLock ownLock;
    YSynchronizer* lock;  // never null

};
