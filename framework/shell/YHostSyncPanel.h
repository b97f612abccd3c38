#pragma once

class YAudioPluginHostSync;
class YControl;

// Fills a panel the caller made (with a grid layout) with the tempo
// synchronisation controls of a host-sync object: its caption and help,
// the "enabled" caption button on the sync switch (the panel's children
// are active only while it is on), and the "synclength", "synctype" and
// "syncphase" controls. Every change through the panel recomputes the
// factor and raises the object's changed event. The panel owns what it
// creates; the object must outlive it.
void YCreateHostSyncPanel(YAudioPluginHostSync& sync, YControl& panel);
