#pragma once

#include "devices/Bootloader.h"

namespace helixor
{

class CHelixorXP;

// The Helixor instrument's bootloader, over the instrument's connection.
class HelixorBootloader final : public Bootloader
{
public:
    // The prompter must be one the update's thread may call.
    HelixorBootloader(CHelixorXP &instrument, Prompter &prompter);

    QString deviceName() const override { return QStringLiteral("Helixor"); }
    QString imageFileName() const override { return QStringLiteral("helixor.bin"); }
    QString completedText() const override
    {
        return QStringLiteral("Helixor update completed successfully.");
    }
    void closePort() override;

protected:
    bool connectQuietly() override;
    void enterBootMode() override;
    QByteArray bootVersionReply() const override;
    QByteArray readLine(int timeoutMs) override;

private:
    CHelixorXP &m_xp;
};

} // namespace helixor
