#include "database/ib_error_messages.h"

#include <algorithm>
#include <array>

namespace zel {
namespace {

constexpr std::optional<int> kAnySqlCode = std::nullopt;

// Each row carries the client library's English text above it. Parameters (@1, @2 ...)
// are kept as placeholders; the filled-in message follows in the same log line.
constexpr std::array kRows = std::to_array<IBErrorTextRow>({
    // arithmetic exception, numeric overflow, or string truncation
    {335544321, kAnySqlCode, "（算術式の例外，数値のオーバーフロー，文字列の切り捨てのいずれかが発生しました）"},
    // invalid database key
    {335544322, kAnySqlCode, "（無効なデータベースキーです）"},
    // file @1 is not a valid database
    {335544323, kAnySqlCode, "（ファイル @1 は有効なデータベースではありません）"},
    // invalid database handle (no active connection)
    {335544324, kAnySqlCode, "（無効なデータベースハンドルです（接続されていません））"},
    // bad parameters on attach or create database
    {335544325, kAnySqlCode, "（データベースの接続または作成のパラメータが不正です）"},
    // unrecognized database parameter block
    {335544326, kAnySqlCode, "（データベースパラメータブロックを認識できません）"},
    // invalid request handle
    {335544327, kAnySqlCode, "（無効なリクエストハンドルです）"},
    // invalid BLOB handle
    {335544328, kAnySqlCode, "（無効な BLOB ハンドルです）"},
    // invalid BLOB ID
    {335544329, kAnySqlCode, "（無効な BLOB ID です）"},
    // invalid parameter in transaction parameter block
    {335544330, kAnySqlCode, "（トランザクションパラメータブロックに無効なパラメータがあります）"},
    // invalid format for transaction parameter block
    {335544331, kAnySqlCode, "（トランザクションパラメータブロックの形式が無効です）"},
    // invalid transaction handle (expecting explicit transaction start)
    {335544332, kAnySqlCode, "（無効なトランザクションハンドルです（トランザクションを明示的に開始してください））"},
    // internal Firebird consistency check (@1)
    {335544333, kAnySqlCode, "（isc 内部のソフトウェア一貫性チェック）"},
    // conversion error from string "@1"
    {335544334, kAnySqlCode, "（文字列 \"@1\" の変換エラーです）"},
    // database file appears corrupt (@1)
    {335544335, kAnySqlCode, "（データベースファイルが破損している可能性があります"},
    // deadlock
    {335544336, kAnySqlCode, "（デッドロック：変更できません。）"},
    // attempt to start more than @1 transactions
    {335544337, kAnySqlCode, "（@1 個を超えるトランザクションを開始しようとしました）"},
    // no match for first value expression
    {335544338, kAnySqlCode, "（最初の値式に一致するものがありません）"},
    // information type inappropriate for object specified
    {335544339, kAnySqlCode, "（指定されたオブジェクトには不適切な情報タイプです）"},
    // no information of this type available for object specified
    {335544340, kAnySqlCode, "（指定されたオブジェクトにはこのタイプの情報がありません）"},
    // unknown information item
    {335544341, kAnySqlCode, "（不明な情報項目です）"},
    // action cancelled by trigger (@1) to preserve data integrity
    {335544342, kAnySqlCode, "（データの整合性を保つため、トリガー（@1）により処理が取り消されました）"},
    // invalid request BLR at offset @1
    {335544343, kAnySqlCode, "（オフセット @1 のリクエスト BLR が無効です）"},
    // I/O error during "@1" operation for file "@2"
    {335544344, kAnySqlCode, "（ファイルの入出力エラーが発生しました）"},
    // lock conflict on no wait transaction
    {335544345, kAnySqlCode, "（NO WAIT トランザクションのロックが衝突しています）"},
    // corrupt system table
    {335544346, kAnySqlCode, "（システムテーブルが破損しています）"},
    // validation error for column @1, value "@2"
    {335544347, kAnySqlCode, "（他のテーブルが参照しています。『列の値で検査エラーが発生しました』）"},
    // no current record for fetch operation
    {335544348, kAnySqlCode, "（フェッチ操作のカレントレコードがありません）"},
    // attempt to store duplicate value (visible to active transactions) in unique index "@1"
    {335544349, kAnySqlCode, "（指定のコード（索引）は既に登録されています。『索引は重複値を格納できません』）"},
    // program attempted to exit without finishing database
    {335544350, kAnySqlCode, "（データベースを終了せずにプログラムを終了しようとしました）"},
    // unsuccessful metadata update
    {335544351, kAnySqlCode, "（メタデータの更新に失敗しました）"},
    // no permission for @1 access to @2 @3
    {335544352, kAnySqlCode, "（アクセスは許可されていません）"},
    // transaction is not in limbo
    {335544353, kAnySqlCode, "（トランザクションはリンボ状態ではありません）"},
    // invalid database key
    {335544354, kAnySqlCode, "（無効なデータベースキーです）"},
    // BLOB was not closed
    {335544355, kAnySqlCode, "（BLOB が閉じられていません）"},
    // metadata is obsolete
    {335544356, kAnySqlCode, "（メタデータが古くなっています）"},
    // cannot disconnect database with open transactions (@1 active)
    {335544357, kAnySqlCode, "（未完了のトランザクションがあるため、データベースを切断できません（@1 件実行中））"},
    // message length error (encountered @1, expected @2)
    {335544358, kAnySqlCode, "（メッセージ長のエラーです（@2 が必要ですが @1 でした））"},
    // attempted update of read-only column
    {335544359, kAnySqlCode, "（読み取り専用の列を更新しようとしました）"},
    // attempted update of read-only table
    {335544360, kAnySqlCode, "（読み取り専用のテーブルを更新しようとしました）"},
    // attempted update during read-only transaction
    {335544361, kAnySqlCode, "（読み取り専用のトランザクションで更新しようとしました）"},
    // cannot update read-only view @1
    {335544362, kAnySqlCode, "（読み取り専用のビュー @1 は更新できません）"},
    // no transaction for request
    {335544363, kAnySqlCode, "（リクエストに対するトランザクションがありません）"},
    // request synchronization error
    {335544364, kAnySqlCode, "（リクエストの同期エラーです）"},
    // request referenced an unavailable database
    {335544365, kAnySqlCode, "（リクエストが使用できないデータベースを参照しました）"},
    // segment buffer length shorter than expected
    {335544366, kAnySqlCode, "（セグメントバッファの長さが想定より短すぎます）"},
    // attempted retrieval of more segments than exist
    {335544367, kAnySqlCode, "（存在する数を超えるセグメントを取得しようとしました）"},
    // attempted invalid operation on a BLOB
    {335544368, kAnySqlCode, "（BLOB に対して無効な操作を行おうとしました）"},
    // attempted read of a new, open BLOB
    {335544369, kAnySqlCode, "（作成中で開いている BLOB を読み取ろうとしました）"},
    // attempted action on BLOB outside transaction
    {335544370, kAnySqlCode, "（トランザクションの外で BLOB を操作しようとしました）"},
    // attempted write to read-only BLOB
    {335544371, kAnySqlCode, "（読み取り専用の BLOB に書き込もうとしました）"},
    // attempted reference to BLOB in unavailable database
    {335544372, kAnySqlCode, "（使用できないデータベースの BLOB を参照しようとしました）"},
    // operating system directive @1 failed
    {335544373, kAnySqlCode, "（オペレーティングシステムの命令 @1 が失敗しました）"},
    // attempt to fetch past the last record in a record stream
    {335544374, kAnySqlCode, "（レコードストリームの最後のレコードを超えてフェッチしようとしました）"},
    // unavailable database
    {335544375, kAnySqlCode, "（データベースが使用できません）"},
    // table @1 was omitted from the transaction reserving list
    {335544376, kAnySqlCode, "（テーブル @1 がトランザクションの予約リストから漏れています）"},
    // request includes a DSRI extension not supported in this implementation
    {335544377, kAnySqlCode, "（この実装ではサポートされていない DSRI 拡張がリクエストに含まれています）"},
    // feature is not supported
    {335544378, kAnySqlCode, "（この機能はサポートされていません）"},
    // wrong number of arguments on call
    {335544380, kAnySqlCode, "（呼び出しの引数の数が正しくありません）"},
    // Implementation limit exceeded
    {335544381, kAnySqlCode, "（実装上の制限を超えました）"},
    // @1
    {335544382, kAnySqlCode, "（@1）"},
    // unrecoverable conflict with limbo transaction @1
    {335544383, kAnySqlCode, "（リンボ状態のトランザクション @1 と回復できない競合が発生しました）"},
    // internal error
    {335544384, kAnySqlCode, "（内部エラーです）"},
    // too many requests
    {335544386, kAnySqlCode, "（リクエストが多すぎます）"},
    // block size exceeds implementation restriction
    {335544388, kAnySqlCode, "（ブロックサイズが実装上の制限を超えています）"},
    // buffer exhausted
    {335544389, kAnySqlCode, "（バッファを使い果たしました）"},
    // BLR syntax error: expected @1 at offset @2, encountered @3
    {335544390, kAnySqlCode, "（BLR の構文エラーです：オフセット @2 で @1 が必要ですが @3 がありました）"},
    // buffer in use
    {335544391, kAnySqlCode, "（バッファは使用中です）"},
    // internal error
    {335544392, kAnySqlCode, "（内部エラーです）"},
    // request in use
    {335544393, kAnySqlCode, "（リクエストは使用中です）"},
    // incompatible version of on-disk structure
    {335544394, kAnySqlCode, "（ディスク上の構造のバージョンに互換性がありません）"},
    // table @1 is not defined
    {335544395, kAnySqlCode, "（テーブル @1 は定義されていません）"},
    // column @1 is not defined in table @2
    {335544396, kAnySqlCode, "（列 @1 はテーブル @2 に定義されていません）"},
    // internal error
    {335544397, kAnySqlCode, "（内部エラーです）"},
    // page @1 is of wrong type (expected @2, found @3)
    {335544403, kAnySqlCode, "（ページ @1 の種類が正しくありません（@2 が必要ですが @3 でした））"},
    // database corrupted
    {335544404, kAnySqlCode, "（データベースが破損しています）"},
    // checksum error on database page @1
    {335544405, kAnySqlCode, "（データベースページ @1 でチェックサムエラーが発生しました）"},
    // index is broken
    {335544406, kAnySqlCode, "（索引が壊れています）"},
    // database handle not zero
    {335544407, kAnySqlCode, "（データベースハンドルがゼロではありません）"},
    // transaction handle not zero
    {335544408, kAnySqlCode, "（トランザクションハンドルがゼロではありません）"},
    // transaction--request mismatch (synchronization error)
    {335544409, kAnySqlCode, "（トランザクションとリクエストが一致しません（同期エラー））"},
    // bad handle count
    {335544410, kAnySqlCode, "（ハンドル数が不正です）"},
    // wrong version of transaction parameter block
    {335544411, kAnySqlCode, "（トランザクションパラメータブロックのバージョンが正しくありません）"},
    // unsupported BLR version (expected @1, encountered @2)
    {335544412, kAnySqlCode, "（サポートされていない BLR バージョンです（@1 が必要ですが @2 でした））"},
    // wrong version of database parameter block
    {335544413, kAnySqlCode, "（データベースパラメータブロックのバージョンが正しくありません）"},
    // BLOB and array data types are not supported for @1 operation
    {335544414, kAnySqlCode, "（BLOB 型と配列型は @1 操作ではサポートされていません）"},
    // database corrupted
    {335544415, kAnySqlCode, "（データベースが破損しています）"},
    // internal error
    {335544416, kAnySqlCode, "（内部エラーです）"},
    // transaction in limbo
    {335544418, kAnySqlCode, "（トランザクションはリンボ状態です）"},
    // transaction not in limbo
    {335544419, kAnySqlCode, "（トランザクションはリンボ状態ではありません）"},
    // transaction outstanding
    {335544420, kAnySqlCode, "（未完了のトランザクションがあります）"},
    // connection rejected by remote interface
    {335544421, kAnySqlCode, "（リモートインターフェースにより接続が拒否されました）"},
    // no lock manager available
    {335544424, kAnySqlCode, "（使用できるロックマネージャがありません）"},
    // context already in use (BLR error)
    {335544425, kAnySqlCode, "（コンテキストは既に使用されています（BLR エラー））"},
    // context not defined (BLR error)
    {335544426, kAnySqlCode, "（コンテキストが定義されていません（BLR エラー））"},
    // data operation not supported
    {335544427, kAnySqlCode, "（このデータ操作はサポートされていません）"},
    // undefined message number
    {335544428, kAnySqlCode, "（未定義のメッセージ番号です）"},
    // undefined parameter number
    {335544429, kAnySqlCode, "（未定義のパラメータ番号です）"},
    // unable to allocate memory from operating system
    {335544430, kAnySqlCode, "（オペレーティングシステムからメモリを確保できません）"},
    // blocking signal has been received
    {335544431, kAnySqlCode, "（ブロッキングシグナルを受信しました）"},
    // lock manager error
    {335544432, kAnySqlCode, "（ロックマネージャのエラーです）"},
    // communication error with journal "@1"
    {335544433, kAnySqlCode, "（ジャーナル \"@1\" との通信エラーです）"},
    // key size exceeds implementation restriction for index "@1"
    {335544434, kAnySqlCode, "（索引 \"@1\" のキーサイズが実装上の制限を超えています）"},
    // null segment of UNIQUE KEY
    {335544435, kAnySqlCode, "（UNIQUE KEY のセグメントが NULL です）"},
    // SQL error code = @1
    {335544436, kAnySqlCode, "（SQL エラーコード = @1）"},
    // wrong DYN version
    {335544437, kAnySqlCode, "（DYN のバージョンが正しくありません）"},
    // function @1 is not defined
    {335544438, kAnySqlCode, "（関数 @1 は定義されていません）"},
    // function @1 could not be matched
    {335544439, kAnySqlCode, "（関数 @1 に一致するものがありません）"},
    // database detach completed with errors
    {335544441, kAnySqlCode, "（データベースの切断はエラーを伴って完了しました）"},
    // database system cannot read argument @1
    {335544442, kAnySqlCode, "（データベースシステムは引数 @1 を読み取れません）"},
    // database system cannot write argument @1
    {335544443, kAnySqlCode, "（データベースシステムは引数 @1 を書き込めません）"},
    // operation not supported
    {335544444, kAnySqlCode, "（この操作はサポートされていません）"},
    // @1 extension error
    {335544445, kAnySqlCode, "（@1 拡張のエラーです）"},
    // not updatable
    {335544446, kAnySqlCode, "（更新できません）"},
    // no rollback performed
    {335544447, kAnySqlCode, "（ロールバックは実行されませんでした）"},
    // @1
    {335544450, kAnySqlCode, " "},
    // update conflicts with concurrent update
    {335544451, kAnySqlCode, "（同時に行われた更新と競合しました）"},
    // product @1 is not licensed
    {335544452, kAnySqlCode, "（製品 @1 のライセンスがありません）"},
    // object @1 is in use
    {335544453, kAnySqlCode, "（オブジェクト @1 は使用中です）"},
    // filter not found to convert type @1 to type @2
    {335544454, kAnySqlCode, "（型 @1 を型 @2 に変換するフィルターが見つかりません）"},
    // cannot attach active shadow file
    {335544455, kAnySqlCode, "（使用中のシャドウファイルには接続できません）"},
    // invalid slice description language at offset @1
    {335544456, kAnySqlCode, "（オフセット @1 のスライス記述言語が無効です）"},
    // subscript out of bounds
    {335544457, kAnySqlCode, "（添字が範囲外です）"},
    // column not array or invalid dimensions (expected @1, encountered @2)
    {335544458, kAnySqlCode, "（列が配列でないか、次元が無効です（@1 が必要ですが @2 でした））"},
    // record from transaction @1 is stuck in limbo
    {335544459, kAnySqlCode, "（トランザクション @1 のレコードがリンボ状態のままです）"},
    // a file in manual shadow @1 is unavailable
    {335544460, kAnySqlCode, "（手動シャドウ @1 のファイルが使用できません）"},
    // secondary server attachments cannot validate databases
    {335544461, kAnySqlCode, "（二次サーバーの接続ではデータベースを検証できません）"},
    // secondary server attachments cannot start journaling
    {335544462, kAnySqlCode, "（二次サーバーの接続ではジャーナリングを開始できません）"},
    // generator @1 is not defined
    {335544463, kAnySqlCode, "（ジェネレーター @1 は定義されていません）"},
    // secondary server attachments cannot start logging
    {335544464, kAnySqlCode, "（二次サーバーの接続ではログ記録を開始できません）"},
    // invalid BLOB type for operation
    {335544465, kAnySqlCode, "（この操作には無効な BLOB の型です）"},
    // violation of FOREIGN KEY constraint "@1" on table "@2"
    {335544466, kAnySqlCode, "（他のテーブルが参照しているか？ 又は、マスターが登録されていません。,『キーの追加・削除・変更はできません』）"},
    // minor version too high found @1 expected @2
    {335544467, kAnySqlCode, "（マイナーバージョンが高すぎます（@2 が必要ですが @1 でした））"},
    // transaction marked invalid and cannot be committed
    {335544469, kAnySqlCode, "（トランザクションが無効とされたため、コミットできません）"},
    // cache buffer for page @1 invalid
    {335544470, kAnySqlCode, "（ページ @1 のキャッシュバッファが無効です）"},
    // there is no index in table @1 with id @2
    {335544471, kAnySqlCode, "（テーブル @1 に ID @2 の索引はありません）"},
    // Your user name and password are not defined. Ask your database administrator to set up a Firebird login.
    {335544472, kAnySqlCode, "（ユーザー名とパスワードが定義されていません。）"},
    // invalid bookmark handle
    {335544473, kAnySqlCode, "（無効なブックマークハンドルです）"},
    // invalid lock level @1
    {335544474, kAnySqlCode, "（無効なロックレベル @1 です）"},
    // lock on table @1 conflicts with existing lock
    {335544475, kAnySqlCode, "（テーブル @1 のロックが既存のロックと競合しています）"},
    // requested record lock conflicts with existing lock
    {335544476, kAnySqlCode, "（要求したレコードロックが既存のロックと競合しています）"},
    // maximum indexes per table (@1) exceeded
    {335544477, kAnySqlCode, "（テーブルあたりの索引の最大数（@1）を超えました）"},
    // enable journal for database before starting online dump
    {335544478, kAnySqlCode, "（オンラインダンプを開始する前にデータベースのジャーナルを有効にしてください）"},
    // online dump failure. Retry dump
    {335544479, kAnySqlCode, "（オンラインダンプに失敗しました。ダンプをやり直してください）"},
    // an online dump is already in progress
    {335544480, kAnySqlCode, "（オンラインダンプは既に実行中です）"},
    // no more disk/tape space.  Cannot continue online dump
    {335544481, kAnySqlCode, "（ディスクまたはテープの空きがありません。オンラインダンプを続行できません）"},
    // journaling allowed only if database has Write-ahead Log
    {335544482, kAnySqlCode, "（ジャーナリングはデータベースに先行書き込みログがある場合のみ使用できます）"},
    // maximum number of online dump files that can be specified is 16
    {335544483, kAnySqlCode, "（指定できるオンラインダンプファイルは 16 個までです）"},
    // error in opening Write-ahead Log file during recovery
    {335544484, kAnySqlCode, "（回復中に先行書き込みログファイルを開けませんでした）"},
    // invalid statement handle
    {335544485, kAnySqlCode, "（無効なステートメントハンドルです）"},
    // Write-ahead log subsystem failure
    {335544486, kAnySqlCode, "（先行書き込みログのサブシステムに障害が発生しました）"},
    // WAL Writer error
    {335544487, kAnySqlCode, "（WAL 書き込みのエラーです）"},
    // Log file header of @1 too small
    {335544488, kAnySqlCode, "（@1 のログファイルヘッダーが小さすぎます）"},
    // Invalid version of log file @1
    {335544489, kAnySqlCode, "（ログファイル @1 のバージョンが無効です）"},
    // Log file @1 not latest in the chain but open flag still set
    {335544490, kAnySqlCode, "（ログファイル @1 はチェーンの最新ではありませんが、オープンフラグが設定されたままです）"},
    // Log file @1 not closed properly; database recovery may be required
    {335544491, kAnySqlCode, "（ログファイル @1 が正しく閉じられていません。データベースの回復が必要な可能性があります）"},
    // Database name in the log file @1 is different
    {335544492, kAnySqlCode, "（ログファイル @1 内のデータベース名が異なります）"},
    // Unexpected end of log file @1 at offset @2
    {335544493, kAnySqlCode, "（ログファイル @1 がオフセット @2 で予期せず終わっています）"},
    // Incomplete log record at offset @1 in log file @2
    {335544494, kAnySqlCode, "（ログファイル @2 のオフセット @1 のログレコードが不完全です）"},
    // Log record header too small at offset @1 in log file @2
    {335544495, kAnySqlCode, "（ログファイル @2 のオフセット @1 のログレコードヘッダーが小さすぎます）"},
    // Log block too small at offset @1 in log file @2
    {335544496, kAnySqlCode, "（ログファイル @2 のオフセット @1 のログブロックが小さすぎます）"},
    // Illegal attempt to attach to an uninitialized WAL segment for @1
    {335544497, kAnySqlCode, "（@1 の初期化されていない WAL セグメントに接続しようとしました）"},
    // Invalid WAL parameter block option @1
    {335544498, kAnySqlCode, "（WAL パラメータブロックのオプション @1 が無効です）"},
    // Cannot roll over to the next log file @1
    {335544499, kAnySqlCode, "（次のログファイル @1 に切り替えられません）"},
    // database does not use Write-ahead Log
    {335544500, kAnySqlCode, "（データベースは先行書き込みログを使用していません）"},
    // cannot drop log file when journaling is enabled
    {335544501, kAnySqlCode, "（ジャーナリングが有効な間はログファイルを削除できません）"},
    // reference to invalid stream number
    {335544502, kAnySqlCode, "（無効なストリーム番号を参照しました）"},
    // WAL subsystem encountered error
    {335544503, kAnySqlCode, "（WAL サブシステムでエラーが発生しました）"},
    // WAL subsystem corrupted
    {335544504, kAnySqlCode, "（WAL サブシステムが破損しています）"},
    // database @1 shutdown in progress
    {335544506, kAnySqlCode, "（データベース @1 はシャットダウン中です）"},
    // refresh range number @1 already in use
    {335544507, kAnySqlCode, "（リフレッシュ範囲番号 @1 は既に使用されています）"},
    // refresh range number @1 not found
    {335544508, kAnySqlCode, "（リフレッシュ範囲番号 @1 が見つかりません）"},
    // CHARACTER SET @1 is not defined
    {335544509, kAnySqlCode, "（CHARACTER SET @1 は定義されていません）"},
    // lock time-out on wait transaction
    {335544510, kAnySqlCode, "（WAIT トランザクションのロックがタイムアウトしました）"},
    // procedure @1 is not defined
    {335544511, kAnySqlCode, "（プロシージャ @1 は定義されていません）"},
    // Input parameter mismatch for procedure @1
    {335544512, kAnySqlCode, "（プロシージャ @1 の入力パラメータが一致しません）"},
    // Database @1: WAL subsystem bug for pid @2 @3
    {335544513, kAnySqlCode, "（データベース @1：プロセス ID @2 で WAL サブシステムの不具合が発生しました @3）"},
    // Could not expand the WAL segment for database @1
    {335544514, kAnySqlCode, "（データベース @1 の WAL セグメントを拡張できませんでした）"},
    // status code @1 unknown
    {335544515, kAnySqlCode, "（不明なステータスコード @1 です）"},
    // exception @1 not defined
    {335544516, kAnySqlCode, "（例外 @1 は定義されていません）"},
    // exception @1
    {335544517, kAnySqlCode, "（例外 @1）"},
    // restart shared cache manager
    {335544518, kAnySqlCode, "（共有キャッシュマネージャを再起動してください）"},
    // invalid lock handle
    {335544519, kAnySqlCode, "（無効なロックハンドルです）"},
    // long-term journaling already enabled
    {335544520, kAnySqlCode, "（長期ジャーナリングは既に有効です）"},
    // Unable to roll over please see Firebird log.
    {335544521, kAnySqlCode, "（ログを切り替えられません。Firebird のログを確認してください）"},
    // WAL I/O error.  Please see Firebird log.
    {335544522, kAnySqlCode, "（WAL の入出力エラーです。Firebird のログを確認してください）"},
    // WAL writer - Journal server communication error.  Please see Firebird log.
    {335544523, kAnySqlCode, "（WAL 書き込みとジャーナルサーバーの通信エラーです。Firebird のログを確認してください）"},
    // WAL buffers cannot be increased.  Please see Firebird log.
    {335544524, kAnySqlCode, "（WAL バッファを増やせません。Firebird のログを確認してください）"},
    // WAL setup error.  Please see Firebird log.
    {335544525, kAnySqlCode, "（WAL の設定エラーです。Firebird のログを確認してください）"},
    // obsolete
    {335544526, kAnySqlCode, "（廃止されました）"},
    // Cannot start WAL writer for the database @1
    {335544527, kAnySqlCode, "（データベース @1 の WAL 書き込みを開始できません）"},
    // database @1 shutdown
    {335544528, kAnySqlCode, "（データベース @1 はシャットダウンされています）"},
    // cannot modify an existing user privilege
    {335544529, kAnySqlCode, "（既存のユーザー権限は変更できません）"},
    // Cannot delete PRIMARY KEY being used in FOREIGN KEY definition.
    {335544530, kAnySqlCode, "（FOREIGN KEY の定義で使用されている PRIMARY KEY は削除できません）"},
    // Column used in a PRIMARY constraint must be NOT NULL.
    {335544531, kAnySqlCode, "（PRIMARY 制約で使用する列は NOT NULL でなければなりません）"},
    // Name of Referential Constraint not defined in constraints table.
    {335544532, kAnySqlCode, "（参照制約の名前が制約テーブルに定義されていません）"},
    // Non-existent PRIMARY or UNIQUE KEY specified for FOREIGN KEY.
    {335544533, kAnySqlCode, "（FOREIGN KEY に存在しない PRIMARY KEY または UNIQUE KEY が指定されました）"},
    // Cannot update constraints (RDB$REF_CONSTRAINTS).
    {335544534, kAnySqlCode, "（制約（RDB$REF_CONSTRAINTS）を更新できません）"},
    // Cannot update constraints (RDB$CHECK_CONSTRAINTS).
    {335544535, kAnySqlCode, "（制約（RDB$CHECK_CONSTRAINTS）を更新できません）"},
    // Cannot delete CHECK constraint entry (RDB$CHECK_CONSTRAINTS)
    {335544536, kAnySqlCode, "（CHECK 制約の項目（RDB$CHECK_CONSTRAINTS）を削除できません）"},
    // Cannot delete index segment used by an Integrity Constraint
    {335544537, kAnySqlCode, "（整合性制約で使用されている索引セグメントは削除できません）"},
    // Cannot update index segment used by an Integrity Constraint
    {335544538, kAnySqlCode, "（整合性制約で使用されている索引セグメントは更新できません）"},
    // Cannot delete index used by an Integrity Constraint
    {335544539, kAnySqlCode, "（整合性制約で使用されている索引は削除できません）"},
    // Cannot modify index used by an Integrity Constraint
    {335544540, kAnySqlCode, "（整合性制約で使用されている索引は変更できません）"},
    // Cannot delete trigger used by a CHECK Constraint
    {335544541, kAnySqlCode, "（CHECK 制約で使用されているトリガーは削除できません）"},
    // Cannot update trigger used by a CHECK Constraint
    {335544542, kAnySqlCode, "（CHECK 制約で使用されているトリガーは更新できません）"},
    // Cannot delete column being used in an Integrity Constraint.
    {335544543, kAnySqlCode, "（整合性制約で使用されている列は削除できません）"},
    // Cannot rename column being used in an Integrity Constraint.
    {335544544, kAnySqlCode, "（整合性制約で使用されている列の名前は変更できません）"},
    // Cannot update constraints (RDB$RELATION_CONSTRAINTS).
    {335544545, kAnySqlCode, "（制約（RDB$RELATION_CONSTRAINTS）を更新できません）"},
    // Cannot define constraints on views
    {335544546, kAnySqlCode, "（ビューには制約を定義できません）"},
    // internal Firebird consistency check (invalid RDB$CONSTRAINT_TYPE)
    {335544547, kAnySqlCode, "（Firebird 内部の一貫性チェック（RDB$CONSTRAINT_TYPE が無効です））"},
    // Attempt to define a second PRIMARY KEY for the same table
    {335544548, kAnySqlCode, "（同じテーブルに 2 つ目の PRIMARY KEY を定義しようとしました）"},
    // cannot modify or erase a system trigger
    {335544549, kAnySqlCode, "（システムトリガーは変更も削除もできません）"},
    // only the owner of a table may reassign ownership
    {335544550, kAnySqlCode, "（テーブルの所有者を変更できるのはその所有者だけです）"},
    // could not find object for GRANT
    {335544551, kAnySqlCode, "（GRANT の対象オブジェクトが見つかりません）"},
    // could not find column for GRANT
    {335544552, kAnySqlCode, "（GRANT の対象列が見つかりません）"},
    // user does not have GRANT privileges for operation
    {335544553, kAnySqlCode, "（ユーザーにはこの操作の GRANT 権限がありません）"},
    // object has non-SQL security class defined
    {335544554, kAnySqlCode, "（オブジェクトに SQL 以外のセキュリティクラスが定義されています）"},
    // column has non-SQL security class defined
    {335544555, kAnySqlCode, "（列に SQL 以外のセキュリティクラスが定義されています）"},
    // Write-ahead Log without shared cache configuration not allowed
    {335544556, kAnySqlCode, "（共有キャッシュのない構成では先行書き込みログは使用できません）"},
    // database shutdown unsuccessful
    {335544557, kAnySqlCode, "（データベースのシャットダウンに失敗しました）"},
    // Operation violates CHECK constraint @1 on view or table @2
    {335544558, kAnySqlCode, "（操作がビューまたはテーブル @2 の CHECK 制約 @1 に違反しています）"},
    // invalid service handle
    {335544559, kAnySqlCode, "（無効なサービスハンドルです）"},
    // database @1 shutdown in @2 seconds
    {335544560, kAnySqlCode, "（データベース @1 は @2 秒後にシャットダウンします）"},
    // wrong version of service parameter block
    {335544561, kAnySqlCode, "（サービスパラメータブロックのバージョンが正しくありません）"},
    // unrecognized service parameter block
    {335544562, kAnySqlCode, "（サービスパラメータブロックを認識できません）"},
    // service @1 is not defined
    {335544563, kAnySqlCode, "（サービス @1 は定義されていません）"},
    // long-term journaling not enabled
    {335544564, kAnySqlCode, "（長期ジャーナリングは有効になっていません）"},
    // Cannot transliterate character between character sets
    {335544565, kAnySqlCode, "（文字セット間で文字を変換できません）"},
    // WAL defined; Cache Manager must be started first
    {335544566, kAnySqlCode, "（WAL が定義されています。先にキャッシュマネージャを起動してください）"},
    // Overflow log specif. required for round-robin log
    {335544567, kAnySqlCode, "（ラウンドロビンログにはオーバーフローログの指定が必要です）"},
    // Implementation of text subtype @1 not located.
    {335544568, kAnySqlCode, "（テキストサブタイプ @1 の実装が見つかりません）"},
    // Dynamic SQL Error
    {335544569, kAnySqlCode, "（動的 SQL のエラーです）"},
    // Invalid command
    {335544570, kAnySqlCode, "（無効なコマンドです）"},
    // Data type for constant unknown
    {335544571, kAnySqlCode, "（定数のデータ型が不明です）"},
    // Invalid cursor reference
    {335544572, kAnySqlCode, "（無効なカーソル参照です）"},
    // Data type unknown
    {335544573, kAnySqlCode, "（不明なデータ型です）"},
    // Invalid cursor declaration
    {335544574, kAnySqlCode, "（無効なカーソル宣言です）"},
    // Cursor @1 is not updatable
    {335544575, kAnySqlCode, "（カーソル @1 は更新できません）"},
    // Attempt to reopen an open cursor
    {335544576, kAnySqlCode, "（開いているカーソルを再度開こうとしました）"},
    // Attempt to reclose a closed cursor
    {335544577, kAnySqlCode, "（閉じているカーソルを再度閉じようとしました）"},
    // Column unknown
    {335544578, kAnySqlCode, "（不明な列です）"},
    // Internal error
    {335544579, kAnySqlCode, "（内部エラーです）"},
    // Table unknown
    {335544580, kAnySqlCode, "（不明なテーブルです）"},
    // Procedure unknown
    {335544581, kAnySqlCode, "（不明なプロシージャです）"},
    // Request unknown
    {335544582, kAnySqlCode, "（不明なリクエストです）"},
    // SQLDA error
    {335544583, kAnySqlCode, "（SQLDA のエラーです）"},
    // Count of read-write columns does not equal count of values
    {335544584, kAnySqlCode, "（読み書きする列の数と値の数が一致しません）"},
    // Invalid statement handle
    {335544585, kAnySqlCode, "（無効なステートメントハンドルです）"},
    // Function unknown
    {335544586, kAnySqlCode, "（不明な関数です）"},
    // Column is not a BLOB
    {335544587, kAnySqlCode, "（列が BLOB ではありません）"},
    // COLLATION @1 for CHARACTER SET @2 is not defined
    {335544588, kAnySqlCode, "（CHARACTER SET @2 の COLLATION @1 は定義されていません）"},
    // COLLATION @1 is not valid for specified CHARACTER SET
    {335544589, kAnySqlCode, "（COLLATION @1 は指定された CHARACTER SET では使用できません）"},
    // Option specified more than once
    {335544590, kAnySqlCode, "（オプションが重複して指定されています）"},
    // Unknown transaction option
    {335544591, kAnySqlCode, "（不明なトランザクションオプションです）"},
    // Invalid array reference
    {335544592, kAnySqlCode, "（無効な配列参照です）"},
    // Array declared with too many dimensions
    {335544593, kAnySqlCode, "（配列の次元数が多すぎます）"},
    // Illegal array dimension range
    {335544594, kAnySqlCode, "（配列の次元の範囲が不正です）"},
    // Trigger unknown
    {335544595, kAnySqlCode, "（不明なトリガーです）"},
    // Subselect illegal in this context
    {335544596, kAnySqlCode, "（この位置では副問い合わせは使用できません）"},
    // Cannot prepare a CREATE DATABASE/SCHEMA statement
    {335544597, kAnySqlCode, "（CREATE DATABASE/SCHEMA 文は準備できません）"},
    // must specify column name for view select expression
    {335544598, kAnySqlCode, "（ビューの選択式には列名を指定してください）"},
    // number of columns does not match select list
    {335544599, kAnySqlCode, "（列の数が選択リストと一致しません）"},
    // Only simple column names permitted for VIEW WITH CHECK OPTION
    {335544600, kAnySqlCode, "（VIEW WITH CHECK OPTION には単純な列名しか使用できません）"},
    // No WHERE clause for VIEW WITH CHECK OPTION
    {335544601, kAnySqlCode, "（VIEW WITH CHECK OPTION に WHERE 句がありません）"},
    // Only one table allowed for VIEW WITH CHECK OPTION
    {335544602, kAnySqlCode, "（VIEW WITH CHECK OPTION に使用できるテーブルは 1 つだけです）"},
    // DISTINCT, GROUP or HAVING not permitted for VIEW WITH CHECK OPTION
    {335544603, kAnySqlCode, "（VIEW WITH CHECK OPTION では DISTINCT、GROUP、HAVING は使用できません）"},
    // FOREIGN KEY column count does not match PRIMARY KEY
    {335544604, kAnySqlCode, "（FOREIGN KEY の列数が PRIMARY KEY と一致しません）"},
    // No subqueries permitted for VIEW WITH CHECK OPTION
    {335544605, kAnySqlCode, "（VIEW WITH CHECK OPTION では副問い合わせは使用できません）"},
    // expression evaluation not supported
    {335544606, kAnySqlCode, "（式の評価はサポートされていません）"},
    // gen.c: node not supported
    {335544607, kAnySqlCode, "（gen.c：このノードはサポートされていません）"},
    // Unexpected end of command
    {335544608, kAnySqlCode, "（コマンドが予期せず終わっています）"},
    // INDEX @1
    {335544609, kAnySqlCode, "（INDEX @1）"},
    // EXCEPTION @1
    {335544610, kAnySqlCode, "（EXCEPTION @1）"},
    // COLUMN @1
    {335544611, kAnySqlCode, "（COLUMN @1）"},
    // Token unknown
    {335544612, kAnySqlCode, "（不明なトークンです）"},
    // union not supported
    {335544613, kAnySqlCode, "（UNION はサポートされていません）"},
    // Unsupported DSQL construct
    {335544614, kAnySqlCode, "（サポートされていない DSQL 構文です）"},
    // column used with aggregate
    {335544615, kAnySqlCode, "（集計関数とともに列が使用されています）"},
    // invalid column reference
    {335544616, kAnySqlCode, "（無効な列参照です）"},
    // invalid ORDER BY clause
    {335544617, kAnySqlCode, "（無効な ORDER BY 句です）"},
    // Return mode by value not allowed for this data type
    {335544618, kAnySqlCode, "（このデータ型では値渡しの戻り値は使用できません）"},
    // External functions cannot have more than 10 parameters
    {335544619, kAnySqlCode, "（外部関数のパラメータは 10 個までです）"},
    // alias @1 conflicts with an alias in the same statement
    {335544620, kAnySqlCode, "（別名 @1 が同じ文の別名と競合しています）"},
    // alias @1 conflicts with a procedure in the same statement
    {335544621, kAnySqlCode, "（別名 @1 が同じ文のプロシージャと競合しています）"},
    // alias @1 conflicts with a table in the same statement
    {335544622, kAnySqlCode, "（別名 @1 が同じ文のテーブルと競合しています）"},
    // Illegal use of keyword VALUE
    {335544623, kAnySqlCode, "（キーワード VALUE の使い方が不正です）"},
    // segment count of 0 defined for index @1
    {335544624, kAnySqlCode, "（索引 @1 のセグメント数が 0 と定義されています）"},
    // A node name is not permitted in a secondary, shadow, cache or log file name
    {335544625, kAnySqlCode, "（二次ファイル、シャドウ、キャッシュ、ログファイルの名前にはノード名を使用できません）"},
    // TABLE @1
    {335544626, kAnySqlCode, "（TABLE @1）"},
    // PROCEDURE @1
    {335544627, kAnySqlCode, "（PROCEDURE @1）"},
    // cannot create index @1
    {335544628, kAnySqlCode, "（索引 @1 を作成できません）"},
    // Write-ahead Log with shadowing configuration not allowed
    {335544629, kAnySqlCode, "（シャドウのある構成では先行書き込みログは使用できません）"},
    // there are @1 dependencies
    {335544630, kAnySqlCode, "（@1 個の依存関係があります）"},
    // too many keys defined for index @1
    {335544631, kAnySqlCode, "（索引 @1 に定義されたキーが多すぎます）"},
    // Preceding file did not specify length, so @1 must include starting page number
    {335544632, kAnySqlCode, "（前のファイルで長さが指定されていないため、@1 には開始ページ番号が必要です）"},
    // Shadow number must be a positive integer
    {335544633, kAnySqlCode, "（シャドウ番号は正の整数でなければなりません）"},
    // Token unknown - line @1, column @2
    {335544634, kAnySqlCode, "（不明なトークンです（@1 行 @2 列））"},
    // there is no alias or table named @1 at this scope level
    {335544635, kAnySqlCode, "（このスコープに @1 という名前の別名またはテーブルはありません）"},
    // there is no index @1 for table @2
    {335544636, kAnySqlCode, "（テーブル @2 に索引 @1 はありません）"},
    // table @1 is not referenced in plan
    {335544637, kAnySqlCode, "（テーブル @1 はプランで参照されていません）"},
    // table @1 is referenced more than once in plan; use aliases to distinguish
    {335544638, kAnySqlCode, "（テーブル @1 がプランで複数回参照されています。別名で区別してください）"},
    // table @1 is referenced in the plan but not the from list
    {335544639, kAnySqlCode, "（テーブル @1 はプランで参照されていますが、FROM リストにありません）"},
    // Invalid use of CHARACTER SET or COLLATE
    {335544640, kAnySqlCode, "（CHARACTER SET または COLLATE の使い方が無効です）"},
    // Specified domain or source column @1 does not exist
    {335544641, kAnySqlCode, "（指定されたドメインまたは元の列 @1 は存在しません）"},
    // index @1 cannot be used in the specified plan
    {335544642, kAnySqlCode, "（索引 @1 は指定されたプランでは使用できません）"},
    // the table @1 is referenced twice; use aliases to differentiate
    {335544643, kAnySqlCode, "（テーブル @1 が 2 回参照されています。別名で区別してください）"},
    // attempt to fetch before the first record in a record stream
    {335544644, kAnySqlCode, "（レコードストリームの最初のレコードより前をフェッチしようとしました）"},
    // the current position is on a crack
    {335544645, kAnySqlCode, "（現在位置がレコードの間にあります）"},
    // database or file exists
    {335544646, kAnySqlCode, "（データベースまたはファイルが既に存在します）"},
    // invalid comparison operator for find operation
    {335544647, kAnySqlCode, "（検索操作の比較演算子が無効です）"},
    // Connection lost to pipe server
    {335544648, kAnySqlCode, "（パイプサーバーとの接続が切れました）"},
    // bad checksum
    {335544649, kAnySqlCode, "（チェックサムが正しくありません）"},
    // wrong page type
    {335544650, kAnySqlCode, "（ページの種類が正しくありません）"},
    // Cannot insert because the file is readonly or is on a read only medium.
    {335544651, kAnySqlCode, "（ファイルが読み取り専用か読み取り専用の媒体にあるため、挿入できません）"},
    // multiple rows in singleton select
    {335544652, kAnySqlCode, "（単一行の SELECT で複数の行が返されました）"},
    // cannot attach to password database
    {335544653, kAnySqlCode, "（パスワードデータベースに接続できません）"},
    // cannot start transaction for password database
    {335544654, kAnySqlCode, "（パスワードデータベースのトランザクションを開始できません）"},
    // invalid direction for find operation
    {335544655, kAnySqlCode, "（検索操作の方向が無効です）"},
    // variable @1 conflicts with parameter in same procedure
    {335544656, kAnySqlCode, "（変数 @1 が同じプロシージャのパラメータと競合しています）"},
    // Array/BLOB/DATE data types not allowed in arithmetic
    {335544657, kAnySqlCode, "（配列・BLOB・DATE 型は算術演算に使用できません）"},
    // @1 is not a valid base table of the specified view
    {335544658, kAnySqlCode, "（@1 は指定されたビューの有効な基底テーブルではありません）"},
    // table @1 is referenced twice in view; use an alias to distinguish
    {335544659, kAnySqlCode, "（テーブル @1 がビューで 2 回参照されています。別名で区別してください）"},
    // view @1 has more than one base table; use aliases to distinguish
    {335544660, kAnySqlCode, "（ビュー @1 には複数の基底テーブルがあります。別名で区別してください）"},
    // cannot add index, index root page is full.
    {335544661, kAnySqlCode, "（索引のルートページがいっぱいのため、索引を追加できません）"},
    // BLOB SUB_TYPE @1 is not defined
    {335544662, kAnySqlCode, "（BLOB SUB_TYPE @1 は定義されていません）"},
    // Too many concurrent executions of the same request
    {335544663, kAnySqlCode, "（同じリクエストの同時実行が多すぎます）"},
    // duplicate specif. of @1 - not supported
    {335544664, kAnySqlCode, "（@1 の重複指定はサポートされていません）"},
    // violation of PRIMARY or UNIQUE KEY constraint "@1" on table "@2"
    {335544665, kAnySqlCode, "（同じコードが登録されています。「PRIMARY KEY またはUNIQUE KEY 制約に違反」）"},
    // server version too old to support all CREATE DATABASE options
    {335544666, kAnySqlCode, "（サーバーのバージョンが古いため、CREATE DATABASE のすべてのオプションには対応していません）"},
    // drop database completed with errors
    {335544667, kAnySqlCode, "（データベースの削除はエラーを伴って完了しました）"},
    // procedure @1 does not return any values
    {335544668, kAnySqlCode, "（プロシージャ @1 は値を返しません）"},
    // count of column list and variable list do not match
    {335544669, kAnySqlCode, "（列リストと変数リストの数が一致しません）"},
    // attempt to index BLOB column in index @1
    {335544670, kAnySqlCode, "（索引 @1 で BLOB 列に索引を付けようとしました）"},
    // attempt to index array column in index @1
    {335544671, kAnySqlCode, "（索引 @1 で配列の列に索引を付けようとしました）"},
    // too few key columns found for index @1 (incorrect column name?)
    {335544672, kAnySqlCode, "（索引 @1 のキー列が足りません（列名の誤り？））"},
    // cannot delete
    {335544673, kAnySqlCode, "（削除できません）"},
    // last column in a table cannot be deleted
    {335544674, kAnySqlCode, "（テーブルの最後の列は削除できません）"},
    // sort error
    {335544675, kAnySqlCode, "（ソートエラーです）"},
    // sort error: not enough memory
    {335544676, kAnySqlCode, "（ソートエラー：メモリが足りません）"},
    // too many versions
    {335544677, kAnySqlCode, "（バージョンが多すぎます）"},
    // invalid key position
    {335544678, kAnySqlCode, "（無効なキー位置です）"},
    // segments not allowed in expression index @1
    {335544679, kAnySqlCode, "（式索引 @1 ではセグメントは使用できません）"},
    // sort error: corruption in data structure
    {335544680, kAnySqlCode, "（ソートエラー：データ構造が破損しています）"},
    // new record size of @1 bytes is too big
    {335544681, kAnySqlCode, "（新しいレコードのサイズ @1 バイトは大きすぎます）"},
    // Inappropriate self-reference of column
    {335544682, kAnySqlCode, "（列の自己参照が不適切です）"},
    // request depth exceeded. (Recursive definition?)
    {335544683, kAnySqlCode, "（リクエストの深さが上限を超えました（再帰的な定義？））"},
    // cannot access column @1 in view @2
    {335544684, kAnySqlCode, "（ビュー @2 の列 @1 にアクセスできません）"},
    // dbkey not available for multi-table views
    {335544685, kAnySqlCode, "（複数テーブルのビューでは DBKEY を使用できません）"},
    // journal file wrong format
    {335544686, kAnySqlCode, "（ジャーナルファイルの形式が正しくありません）"},
    // intermediate journal file full
    {335544687, kAnySqlCode, "（中間ジャーナルファイルがいっぱいです）"},
    // The prepare statement identifies a prepare statement with an open cursor
    {335544688, kAnySqlCode, "（PREPARE 文がカーソルを開いている準備済みの文を指定しています）"},
    // Firebird error
    {335544689, kAnySqlCode, "（Firebird のエラーです）"},
    // Cache redefined
    {335544690, kAnySqlCode, "（キャッシュが再定義されました）"},
    // Insufficient memory to allocate page buffer cache
    {335544691, kAnySqlCode, "（ページバッファキャッシュを確保するメモリが足りません）"},
    // Log redefined
    {335544692, kAnySqlCode, "（ログが再定義されました）"},
    // Log size too small
    {335544693, kAnySqlCode, "（ログのサイズが小さすぎます）"},
    // Log partition size too small
    {335544694, kAnySqlCode, "（ログのパーティションサイズが小さすぎます）"},
    // Partitions not supported in series of log file specif.
    {335544695, kAnySqlCode, "（連続したログファイルの指定ではパーティションはサポートされていません）"},
    // Total length of a partitioned log must be specified
    {335544696, kAnySqlCode, "（パーティション分割したログの全長を指定してください）"},
    // Precision must be from 1 to 18
    {335544697, kAnySqlCode, "（精度は 1 から 18 まででなければなりません）"},
    // Scale must be between zero and precision
    {335544698, kAnySqlCode, "（位取りは 0 から精度までの範囲でなければなりません）"},
    // Short integer expected
    {335544699, kAnySqlCode, "（短整数が必要です）"},
    // Long integer expected
    {335544700, kAnySqlCode, "（長整数が必要です）"},
    // Unsigned short integer expected
    {335544701, kAnySqlCode, "（符号なし短整数が必要です）"},
    // Unable to perform operation.  You must be either SYSDBA or owner of the database
    {335544788, -901, "（操作を実行することができません。データベースのSYSDBAか所有者のどちらかでなければなりません。）"},
    // database @1 already exists.  To replace it, use the -REP switch
    {336330766, kAnySqlCode, "（データベースの上書きはできません。）"},
    // cannot open backup file @1
    {336330817, -902, "（ディレクトリ名・データーベスに全角文字は使用できません。）"},
});

constexpr bool RowsAscending() {
  return std::is_sorted(kRows.begin(), kRows.end(),
                        [](const IBErrorTextRow& a, const IBErrorTextRow& b) { return a.code <= b.code; });
}
static_assert(RowsAscending(), "error texts must be strictly ascending by code for the binary search");

}  // namespace

std::span<const IBErrorTextRow> IBErrorTextRows() { return kRows; }

std::string IBErrorMessage(int64_t code, int sqlCode) {
  auto it = std::lower_bound(kRows.begin(), kRows.end(), code,
                             [](const IBErrorTextRow& row, int64_t c) { return row.code < c; });
  if (it == kRows.end() || it->code != code) return " ";
  if (it->sqlCode && *it->sqlCode != sqlCode) return " ";
  return std::string(it->text);
}

}  // namespace zel
