/*
 * Makes small Windows programs and signs them with throwaway certificates. minimalPe() builds the
 * bytes, writeFile() stores them, and Pki runs openssl and osslsigncode on files in its folder.
 * makeRoot() has to come before issue() for a signer that is not self-signed, because issue() uses
 * root.pem and root.key; sign() then takes the Signer it returned. When a tool fails, run() keeps
 * the reason in m_error and the caller returns an empty value or false.
 */
#include "testinstaller.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtEndian>

namespace testinstaller {

namespace {

// Writes in place, low byte first as the PE format wants. The array must already reach past at +
// 2, since nothing is enlarged here.
void put16(QByteArray &b, int at, quint16 v)
{
    qToLittleEndian(v, b.data() + at);
}
void put32(QByteArray &b, int at, quint32 v)
{
    qToLittleEndian(v, b.data() + at);
}

} // namespace

QByteArray minimalPe(int minimumSize)
{
    // The headers take 512 bytes and the section fills the rest, rounded up to the file alignment
    // of 512. For 5000 this gives 9 * 512 = 4608, a file of 5120 bytes; for 100 the lower bound of
    // one block applies, a file of 1024.
    const int sectionSize = std::max(512, ((minimumSize - 512 + 511) / 512) * 512);
    QByteArray pe(512 + sectionSize, '\0');
    // DOS header: "MZ" and the offset of the PE header.
    pe[0] = 'M';
    pe[1] = 'Z';
    put32(pe, 0x3C, 0x40);
    int at = 0x40;
    // The length is given because the signature contains zero bytes, at which a plain literal
    // would end.
    pe.replace(at, 4, QByteArray("PE\0\0", 4));
    at += 4;
    // COFF header: i386, one section, 224-byte optional header, executable 32-bit image.
    put16(pe, at, 0x14C);
    put16(pe, at + 2, 1);
    put16(pe, at + 16, 224);
    put16(pe, at + 18, 0x0102);
    at += 20;
    // Optional header (PE32).
    const int opt = at;
    put16(pe, opt, 0x10B);
    put32(pe, opt + 4, quint32(sectionSize)); // SizeOfCode
    put32(pe, opt + 16, 0x1000);              // AddressOfEntryPoint
    put32(pe, opt + 20, 0x1000);              // BaseOfCode
    put32(pe, opt + 24, 0x1000);              // BaseOfData
    put32(pe, opt + 28, 0x400000);            // ImageBase
    put32(pe, opt + 32, 0x1000);              // SectionAlignment
    put32(pe, opt + 36, 0x200);               // FileAlignment
    put16(pe, opt + 40, 4);                   // OS version
    put16(pe, opt + 48, 4);                   // subsystem version
    // One page for the headers plus the section rounded up to whole pages: 4608 bytes need two, so
    // the image is 0x3000.
    put32(pe, opt + 56, quint32(0x1000 + ((sectionSize + 0xFFF) / 0x1000) * 0x1000)); // SizeOfImage
    put32(pe, opt + 60, 0x200);               // SizeOfHeaders
    put16(pe, opt + 68, 2);                   // GUI subsystem
    put32(pe, opt + 72, 0x100000);
    put32(pe, opt + 76, 0x1000);
    put32(pe, opt + 80, 0x100000);
    put32(pe, opt + 84, 0x1000);
    put32(pe, opt + 92, 16); // data directories, all empty
    at = opt + 224;
    // The one section.
    pe.replace(at, 5, QByteArray(".text"));
    put32(pe, at + 8, quint32(sectionSize));
    put32(pe, at + 12, 0x1000);
    put32(pe, at + 16, quint32(sectionSize));
    // The section's data starts right after the 512 header bytes.
    put32(pe, at + 20, 0x200);
    put32(pe, at + 36, 0x60000020);
    // File offset 512 is loaded at 0x1000, the entry point, so the program returns at once.
    pe[512] = char(0xC3); // ret
    return pe;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A short write counts as a failure too.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

Pki::Pki(QString dir)
    : m_dir(std::move(dir))
{}

bool Pki::run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // These are failures to start or to finish in time, for which errorString() has the reason. A
    // tool that ran and failed explains itself in its output, which is used below.
    if (!p.waitForStarted(10000) || !p.waitForFinished(60000)) {
        m_error = program + QStringLiteral(": ") + p.errorString();
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = program + QStringLiteral(" ") + args.join(u' ') + QStringLiteral(": ") +
                  QString::fromLocal8Bit(p.readAll());
        return false;
    }
    return true;
}

QString Pki::makeRoot(const QString &commonName)
{
    const QString cert = m_dir + QStringLiteral("/root.pem");
    const QString key = m_dir + QStringLiteral("/root.key");
    if (!run(QStringLiteral("openssl"),
             {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj",
              "/CN=" + commonName, "-addext", "basicConstraints=critical,CA:true", "-addext",
              "keyUsage=critical,keyCertSign"}))
        return {};
    return cert;
}

Signer Pki::issue(const QString &name, const QString &commonName, bool selfSigned)
{
    Signer s{m_dir + '/' + name + QStringLiteral(".pem"), m_dir + '/' + name + QStringLiteral(".key")};
    const QString ext = m_dir + QStringLiteral("/codesign.cnf");
    writeFile(ext, "basicConstraints=CA:false\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n");
    const QString subject = QStringLiteral("/C=CN/O=Test/CN=") + commonName;
    // A self-signed certificate does not use the extension file, so it lacks the code signing
    // usage that the issued one gets.
    if (selfSigned) {
        if (!run(QStringLiteral("openssl"), {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", s.key, "-out",
                                             s.certificate, "-days", "2", "-subj", subject}))
            return {};
        return s;
    }
    // The root signs a request in a second step. openssl does not copy extensions from the request
    // by default, so they come from the file written above.
    const QString csr = m_dir + '/' + name + QStringLiteral(".csr");
    if (!run(QStringLiteral("openssl"),
             {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", s.key, "-out", csr, "-subj", subject}) ||
        !run(QStringLiteral("openssl"),
             {"x509", "-req", "-in", csr, "-CA", m_dir + "/root.pem", "-CAkey", m_dir + "/root.key", "-CAcreateserial",
              "-out", s.certificate, "-days", "2", "-extfile", ext}))
        return {};
    return s;
}

bool Pki::sign(const QString &in, const QString &out, const Signer &signer)
{
    // An old output must not pass for the result of a signing that failed. in and out must
    // therefore be different files.
    QFile::remove(out);
    return run(QStringLiteral("osslsigncode"), {"sign", "-certs", signer.certificate, "-key", signer.key, "-n",
                                               "Quiz installer", "-in", in, "-out", out});
}

} // namespace testinstaller
