// The driver side of the engine's vertex storage: vertex memory over the NV vertex-array-range and
// fence entries, the pool's object buffers over the ATI object-buffer entries, all called through
// the GL dispatch table. They are connected after the extensions are detected, from the capability
// tests, and taken away before the context goes, since fences, ranges and buffers belong to it.
// On drivers without those extensions (Mesa among them) vertex memory only unlocks compiled arrays
// and the pool keeps every request in system memory. Engine thread only.
#pragma once

#include <cstdint>

#include "lumarin/requestpool.h"
#include "lumarin/vertexmemory.h"

class CNVVertexMemoryGL final : public CVertexMemoryGL {
public:
    void* AllocateMemory(int32_t a_nSize, float a_fRead, float a_fWrite, float a_fPriority) override;
    void FreeMemory(void* a_pMemory) override;
    void VertexArrayRange(int32_t a_nSize, void* a_pMemory) override;
    void SetArrayRangeState(bool a_bEnable) override;
    uint32_t GenFence() override;
    void DeleteFence(uint32_t a_nFence) override;
    void SetFence(uint32_t a_nFence) override;
    void FinishFence(uint32_t a_nFence) override;
    void UnlockArrays() override;
};

class CATIObjectBufferGL final : public CObjectBufferGL {
public:
    uint32_t NewObjectBuffer(int32_t a_nSize, const void* a_pData) override;
    void UpdateObjectBuffer(uint32_t a_nBuffer, int32_t a_nOffset, int32_t a_nSize, const void* a_pData) override;
    void FreeObjectBuffer(uint32_t a_nBuffer) override;
};

// After DetectGLExtensions: gives the process-wide vertex memory its entries and the range switch
// (HasVertexArrayRange) and compiled-array switch (HasCompiledVertexArray); gives the pool the
// object buffers when UseObjectBuffers answers true and makes the buffers of live object requests
// again; lets the game client place vertex data in vertex memory. Connecting the same entries
// again keeps the vertex memory the host sized.
void ConnectGLBackends();
// Before the context goes: deletes the pool's object buffers (their copies stay for the next
// context), releases the vertex memory with its fences and takes both connections away.
void DisconnectGLBackends();
