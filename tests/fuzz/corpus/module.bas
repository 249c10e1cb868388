Attribute VB_Name = "modDemo"
'@desc Demo module
'@author Jo
'@version 1.0
Option Explicit

'@desc Adds two numbers.
'@param	a First "addend"
'@param b Second addend
Public Function Add(a, b)
	'@return The sum
	Add = a + b
End Function

'@desc Reads a file's text.
' Empty on failure.
'@see WriteAll
Private Function ReadAll(cFileName As String, _
    bQuiet As Boolean) As String ' main entry
End Function
