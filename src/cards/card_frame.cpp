#include "cards/card_frame.h"

int card_dummy(int, int, int)
{
    return 0;
}

int card_data_card(int, int, int)
{
    return 0;
}
