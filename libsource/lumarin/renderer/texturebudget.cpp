#include "lumarin/texturebudget.h"

#include "lumarin/texture.h"

namespace texturebudget_cpp {

struct BudgetState {
    int32_t budget = 16777216;
    int32_t frameCounter = 0;
};

BudgetState& Budget()
{
    static BudgetState s_state;
    return s_state;
}

}  // namespace texturebudget_cpp

bool SetTextureMemoryBudget(int32_t a_nBytes)
{
    texturebudget_cpp::Budget().budget = a_nBytes;
    return a_nBytes >= 0;
}

int32_t GetTextureMemoryBudget() { return texturebudget_cpp::Budget().budget; }

void UpdateTextureBudget()
{
    LoadPendingTextures();
    ++texturebudget_cpp::Budget().frameCounter;
}

int32_t GetTextureFrameCounter() { return texturebudget_cpp::Budget().frameCounter; }
