/*
 * Keeps the throw for short reads out of the queue's template header.
 */
#include "framework/core/YArrayQueue.h"

#include "framework/core/YException.h"

void YThrowQueueUnderflow()
{
    YThrow("Not enough data in the queue.");
}
